#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "VelmoraNodeAddon/JsValues.h"

namespace Velmora::Addon {

/// Ends a call before it has changed anything. The call answers with the text as its only error.
struct Refusal : std::runtime_error {
    using runtime_error::runtime_error;
};

struct InvalidArguments : Refusal {
    InvalidArguments() : Refusal("[API] invalid arguments") {}
};

/// The arguments of a call. Each reader throws `InvalidArguments` for one that is missing or of another type.
class Arguments {
public:
    explicit Arguments(const Nan::FunctionCallbackInfo<v8::Value>& info) : info(info) {}

    size_t Count() const { return info.Length(); }

    bool Boolean(int index) const;
    float Number(int index) const;
    std::string String(int index) const;
    JsObject Object(int index) const;
    JsArray Array(int index) const;
    v8::Local<v8::Function> Function(int index) const;

    /// None for null or undefined.
    std::optional<JsArray> OptionalArray(int index) const;

    /// The text that a buffer at `index` and the byte count after it give.
    std::string BufferText(int index) const;

    /// That text as an absolute path, without the detours of "." and "..".
    boost::filesystem::path Path(int index) const;

private:
    JsValue Require(int index, bool (v8::Value::*isOfType)() const) const;

    const Nan::FunctionCallbackInfo<v8::Value>& info;
};

// A path as [buffer, byte count], absolute and without the detours of "." and "..", and an array of those. Both throw
// `InvalidArguments`.
boost::filesystem::path decodeUnicodePath(JsValue pair);
std::vector<boost::filesystem::path> decodeUnicodePaths(JsArray pairs);

}  // namespace Velmora::Addon
