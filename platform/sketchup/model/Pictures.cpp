/*
 * Turns image files into textures, writes embedded bitmaps back to files, and builds the
 * definition of a placed image. `LoadTexture` goes through one cache for the whole process: it
 * reads the file, keeps PNG and JPEG bytes as they are, converts anything else to PNG, and decodes
 * the result to get its size and average colour. `WriteBitmap` converts only when the extension
 * does not fit the bytes. Trouble with an image on loading is thrown as `ImageError`.
 */
#include "platform/sketchup/model/Pictures.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <unordered_map>

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>
#include <boost/filesystem/operations.hpp>

#include "apputil/AtomicFile.h"
#include "apputil/ConvertImage.h"
#include "apputil/Files.h"
#include "apputil/Png.h"
#include "apputil/StringUtil.h"
#include "platform/sketchup/model/GeometryInput.h"

namespace fs = boost::filesystem;

namespace skp {
namespace {

/// 32768 pixels square. A header that claims more is not worth the time to decode.
constexpr OIIO::imagesize_t mostPixels = OIIO::imagesize_t{1} << 30;

Bitmap ToBitmap(const fs::path& path, std::string bytes) {
    // The bytes are moved on without a copy. The converter below reads the file again from its
    // path.
    if (const auto format = FormatOf(bytes)) return {*format, std::move(bytes)};

    std::string png;
    if (const auto result = BrennickUtil::ConvertImageToPng(path, png); !result.success)
        throw ImageError(result.message);
    return {Bitmap::Format::Png, std::move(png)};
}

struct Measurements {
    double2 size;
    Color average;
};

/// The colours of rows of texels added up.
struct Sums {
    // Cannot overflow: 2 to the power of 30 texels of at most 255 stay below 2 to the power of 38.
    std::array<uint64_t, 3> colours{};
    size_t channels = 0;

    void Add(const uint8_t* row, size_t width) {
        // With one or two channels the first is grey and counts for all three colours: the texel
        // {200, 128} adds 200 to each. With more, the first three are used, and alpha is left out.
        const size_t step = channels < 3 ? 0 : 1;
        for (size_t at = 0; at < width * channels; at += channels)
            for (size_t c = 0; c < colours.size(); ++c) colours[c] += row[at + c * step];
    }
};

bool UsableSize(int width, int height) {
    // Multiplied in 64 bits, since 65536 by 65536 would overflow an `int`. A negative side turns
    // into a huge number here, but the signs are tested separately.
    const OIIO::imagesize_t pixels = OIIO::imagesize_t(width) * OIIO::imagesize_t(height);
    return width > 0 && height > 0 && pixels <= mostPixels;
}

// The average is of the texels' own colours: multiplied by alpha, a texture that is opaque only in places would
// darken, and a clear one would turn black. Both readers give them so.

void SumPng(const std::string& bytes, int& width, int& height, Sums& sums) {
    bool usable = true;
    const BrennickUtil::Png::Rows rows{[&](int w, int h, int channels) {
                                           width = w;
                                           height = h;
                                           sums.channels = channels;
                                           // Returning false refuses the image before any row is
                                           // decoded, and `usable` remembers why.
                                           return usable = UsableSize(w, h);
                                       },
                                       [&](const uint8_t* row) { sums.Add(row, width); }};
    const auto why = BrennickUtil::Png::Decode(bytes, rows);
    // Tested first, so that a refused size gets this message and not the decoder's words about
    // being stopped.
    if (!usable) throw ImageError("the image has no usable size");
    if (why) throw ImageError(*why);
}

void SumJpeg(const std::string& bytes, int& width, int& height, Sums& sums) {
    // Declared before the reader, so that it is destroyed after it. The cast only satisfies the
    // constructor; the bytes are just read.
    OIIO::Filesystem::IOMemReader memory(const_cast<char*>(bytes.data()), bytes.size());
    const auto reader = OIIO::ImageInput::create("jpeg");
    if (!reader) throw ImageError(OIIO::geterror());
    OIIO::ImageSpec spec;
    // The name is a label, and no such file is opened: the bytes come from the proxy.
    if (!reader->set_ioproxy(&memory) || !reader->open("image.jpg", spec)) throw ImageError(reader->geterror());
    if (!UsableSize(spec.width, spec.height)) throw ImageError("the image has no usable size");

    width = spec.width;
    height = spec.height;
    sums.channels = spec.nchannels;
    std::vector<uint8_t> row(spec.width * sums.channels);
    for (int y = 0; y < spec.height; ++y) {
        // Rows count from `spec.y`, which need not be 0. Asking for `UINT8` makes the reader
        // convert other depths, so the buffer holds one byte for each channel.
        if (!reader->read_scanline(spec.y + y, 0, OIIO::TypeDesc::UINT8, row.data()))
            throw ImageError(reader->geterror());
        sums.Add(row.data(), width);
    }
}

/// Decodes all of the image, a row at a time, which also shows that it is sound.
Measurements Measure(const Bitmap& bitmap) {
    int width = 0, height = 0;
    Sums sums;
    (bitmap.format == Bitmap::Format::Png ? SumPng : SumJpeg)(bitmap.bytes, width, height, sums);
    // Both readers refuse a side of zero, so the means below do not divide by it. They round down.
    const size_t count = static_cast<size_t>(width) * height;
    const auto mean = [&](size_t channel) { return static_cast<uint8_t>(sums.colours[channel] / count); };
    return {{static_cast<double>(width), static_cast<double>(height)}, {mean(0), mean(1), mean(2)}};
}

struct Picture {
    Bitmap bitmap;
    Measurements measurements;
    // Of the file as read, before any conversion, so a later load can compare without converting
    // again.
    size_t sourceHash = 0;
};

/// Thousands of materials may show one file. While any of them lives it is decoded, held and saved only once.
class PictureCache {
public:
    std::shared_ptr<const Picture> Load(const fs::path& path) {
        // Opening a FIFO for reading waits for a writer, and a device may never end.
        if (boost::system::error_code error; !fs::is_regular_file(path, error))
            throw ImageError(error ? error.message() : "it is not a regular file");
        // The file is read on every call, because its content may have changed under the same
        // path. Only converting and decoding are saved.
        std::string bytes = BrennickUtil::ReadFile(path);
        const size_t hash = std::hash<std::string>()(bytes);
        if (auto known = Find(path); known && known->sourceHash == hash) return known;

        // The lock is not held during this slow part. Two threads may therefore decode the same
        // file at once; each gets a good picture, and the cache keeps the later one.
        Bitmap bitmap = ToBitmap(path, std::move(bytes));
        const Measurements measurements = Measure(bitmap);
        auto picture = std::make_shared<const Picture>(Picture{std::move(bitmap), measurements, hash});
        Remember(path, picture);
        return picture;
    }

private:
    std::shared_ptr<const Picture> Find(const fs::path& path) {
        const std::lock_guard lock(mutex);
        const auto found = pictures.find(path.string());
        // `lock` gives null when the last texture with this picture has gone, which the caller
        // treats like a path never seen.
        return found == pictures.end() ? nullptr : found->second.lock();
    }

    void Remember(const fs::path& path, const std::shared_ptr<const Picture>& picture) {
        const std::lock_guard lock(mutex);
        // Sweeping at double the size left by the last sweep keeps the cost for each picture
        // small: if 100 are alive after one, the next comes at 200 entries.
        if (pictures.size() >= nextSweep) {
            std::erase_if(pictures, [](const auto& entry) { return entry.second.expired(); });
            nextSweep = 2 * pictures.size();
        }
        pictures[path.string()] = picture;
    }

    std::mutex mutex;
    // Weak, so that the cache alone keeps no picture in memory.
    std::unordered_map<std::string, std::weak_ptr<const Picture>> pictures;
    size_t nextSweep = 0;
};

bool NamesFormatOf(const Bitmap& bitmap, const fs::path& path) {
    const std::string extension = BrennickUtil::ToLowerCase(path.extension().string());
    // Goes by the bytes and not by `bitmap.format`, so the bytes are written unchanged only if
    // they really are what the extension says.
    const auto format = FormatOf(bitmap.bytes);
    return (format == Bitmap::Format::Png && extension == ".png") ||
           (format == Bitmap::Format::Jpeg && (extension == ".jpg" || extension == ".jpeg"));
}

bool WriteConverted(const Bitmap& bitmap, const fs::path& path) {
    const BrennickUtil::TemporaryFolder folder;
    // The converter works on files, so the bytes need one, with an extension that fits their
    // format.
    const fs::path embedded = folder / (bitmap.format == Bitmap::Format::Jpeg ? "image.jpg" : "image.png");
    BrennickUtil::WriteFileAtomically(embedded, bitmap.bytes);
    return BrennickUtil::ConvertImage(embedded, path).success;
}

}  // namespace

// Looks only at the first bytes. That the rest can be decoded is shown by `Measure`.
std::optional<Bitmap::Format> FormatOf(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG")) return Bitmap::Format::Png;
    if (bytes.starts_with("\xFF\xD8\xFF")) return Bitmap::Format::Jpeg;
    return {};
}

Texture LoadTexture(const fs::path& path) {
    static PictureCache cache;
    const std::shared_ptr<const Picture> picture = cache.Load(path);

    Texture texture;
    // Points to the bitmap but shares ownership of the whole picture, so the cache can find the
    // picture for as long as a texture uses it.
    texture.bitmap = {picture, &picture->bitmap};
    texture.tile = picture->measurements.size;
    texture.average = picture->measurements.average;
    // A file name can hold any bytes, but the model's texts are UTF-8.
    texture.fileName = BrennickUtil::ToValidUtf8(path.filename().string());
    return texture;
}

void WriteBitmap(const Bitmap& bitmap, const fs::path& path) {
    // If the conversion fails, the embedded bytes are written under the wanted name all the same.
    if (NamesFormatOf(bitmap, path) || !WriteConverted(bitmap, path))
        BrennickUtil::WriteFileAtomically(path, bitmap.bytes);
}

std::shared_ptr<Definition> MakeImageDefinition(const Texture& texture) {
    const auto material = std::make_shared<Material>();
    material->name = "Image";
    material->type = Material::Type::Textured;
    material->texture = std::make_shared<Texture>(texture);
    // Lets the model drop the material from its list once no image uses it.
    material->ofImage = true;

    GeometryInput input;
    const auto [width, height] = texture.tile;
    // Counterclockwise seen from above, so the front faces up. A tile of 640 by 480 puts the third
    // corner at (640, 480, 0).
    input.vertices = {{0, 0, 0}, {width, 0, 0}, {width, height, 0}, {0, height, 0}};
    input.corners = {{0}, {1}, {2}, {3}};
    // The input gets a bare pointer, so `material` has to live until `Fill` is done. Both sides of
    // the face share this one.
    const GeometryInput::Side side{input.materials.IndexOf(material.get())};
    input.faces = {{{0, 4}, side, side}};

    auto definition = std::make_shared<Definition>();
    definition->kind = Definition::Kind::Image;
    Fill(definition->entities, input, 0);
    return definition;
}

}  // namespace skp
