#include "apputil/Png.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

#include "apputil/Logger.h"

namespace BrennickUtil::Png {
namespace {

constexpr std::string_view signature = "\x89PNG\r\n\x1A\n";

/// What libpng's callbacks see. It holds nothing that needs destroying, as libpng leaves its callbacks by `longjmp`.
struct Context {
    std::string_view input;
    size_t read = 0;
    const Rows* rows = nullptr;
    std::vector<uint8_t>* image = nullptr;  ///< The whole image, for interlaced files, which come in several passes.
    std::vector<uint8_t>* row = nullptr;
    std::string* error = nullptr;
    std::vector<std::string>* warnings = nullptr;
    bool stopped = false;
};

Context& ContextOf(png_structp png) {
    return *static_cast<Context*>(png_get_io_ptr(png));
}

void OnError(png_structp png, png_const_charp message) {
    auto& context = *static_cast<Context*>(png_get_error_ptr(png));
    *context.error = message ? message : "its reader failed";
    png_longjmp(png, 1);
}

void OnWarning(png_structp png, png_const_charp message) {
    auto& context = *static_cast<Context*>(png_get_error_ptr(png));
    if (message) context.warnings->emplace_back(message);
}

void OnRead(png_structp png, png_bytep data, size_t size) {
    Context& context = ContextOf(png);
    if (context.input.size() - context.read < size) png_error(png, "the file is cut short");
    std::memcpy(data, context.input.data() + context.read, size);
    context.read += size;
}

/// The reading itself, between `setjmp` and any `longjmp` out of libpng: nothing here has a destructor to skip.
void ReadRows(png_structp png, png_infop info, Context& context) {
    if (setjmp(png_jmpbuf(png))) return;
    png_set_read_fn(png, &context, OnRead);
    png_read_info(png, info);
    // 8 bits a channel, palettes and low bit depths expanded, transparency as alpha; colours stay as stored.
    png_set_expand(png);
    png_set_scale_16(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const int channels = png_get_channels(png, info);
    if (!context.rows->begin(static_cast<int>(width), static_cast<int>(height), channels)) {
        context.stopped = true;
        return;
    }
    const size_t stride = png_get_rowbytes(png, info);
    if (passes == 1) {
        context.row->resize(stride);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, context.row->data(), nullptr);
            context.rows->row(context.row->data());
        }
    } else {
        context.image->resize(stride * height);
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, context.image->data() + y * stride, nullptr);
        for (png_uint_32 y = 0; y < height; ++y) context.rows->row(context.image->data() + y * stride);
    }
    png_read_end(png, nullptr);
}

}  // namespace

bool Is(std::string_view bytes) {
    return bytes.starts_with(signature);
}

std::optional<std::string> Decode(std::string_view bytes, const Rows& rows) {
    std::vector<uint8_t> image, row;
    std::string error;
    std::vector<std::string> warnings;
    Context context{bytes, 0, &rows, &image, &row, &error, &warnings};

    struct Reader {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
    } reader;
    if (!reader.info) return "its reader has no memory";
    png_set_error_fn(reader.png, &context, OnError, OnWarning);
    ReadRows(reader.png, reader.info, context);

    for (const std::string& warning : warnings) {
        try {
            Logger::Get()->warn("PNG image: {}", warning);
        } catch (const std::exception&) {
            // Without a log there is nowhere for them to go.
        }
    }
    if (!error.empty()) return error;
    if (context.stopped) return "it was not read to the end";
    return {};
}

}  // namespace BrennickUtil::Png
