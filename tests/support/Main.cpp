#include <cstdlib>

#include <gmock/gmock.h>

#include "apputil/App.h"
#include "apputil/Files.h"

/// These libraries have locks that the sanitizer cannot see. Our code runs below TBB, so only TBB's own calls are
/// exempt.
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_suppressions() {
    return "race:libOpenImageIO_Util.so\n"
           "called_from_lib:libtbb.so\n";
}

/// The HEVC encoder that writes HEIF files keeps a little memory to the end.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() {
    return "leak:libx265.so\n";
}

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);

    // Keeps the log and the options out of the user's own folder.
    const BrennickUtil::TemporaryFolder dataHome;
    setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
    BrennickUtil::App::Initialize("Velmora", "test", false, false);

    return RUN_ALL_TESTS();
}
