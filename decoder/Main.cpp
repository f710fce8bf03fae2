// The host's reader of images other than PNG and JPEG. It answers the host's requests on its standard input and output,
// each image in a copy of itself, until the host goes.

#include "apputil/ImageDecoder.h"

int main() {
    return BrennickUtil::ImageDecoder::Serve();
}
