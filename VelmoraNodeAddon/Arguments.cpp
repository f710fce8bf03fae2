#include "VelmoraNodeAddon/Arguments.h"

#include <cmath>

#include <boost/filesystem/operations.hpp>

#include "apputil/Files.h"

namespace fs = boost::filesystem;

namespace Velmora::Addon {
namespace {

std::string decodeUnicodeString(JsValue buffer, JsValue length) {
    if (!node::Buffer::HasInstance(buffer) || !length->IsNumber()) throw InvalidArguments();
    const double count = length.As<v8::Number>()->Value();
    const auto available = static_cast<double>(node::Buffer::Length(buffer));
    if (count != std::trunc(count) || count < 0 || count > available) throw InvalidArguments();

    // The way through a JavaScript string replaces what is not UTF-8.
    return ToText(NewString({node::Buffer::Data(buffer), static_cast<size_t>(count)}));
}

/// An element whose getter throws is as wrong as one of another type.
JsValue ElementOf(JsValue array, uint32_t index) {
    JsValue element;
    if (!array->IsArray() || !Nan::Get(array.As<v8::Array>(), index).ToLocal(&element)) throw InvalidArguments();
    return element;
}

/// Absolute, since the files that an export writes name each other and the maps by the paths it is given, and a
/// renderer does not read them from the host's working folder.
fs::path HostPath(const std::string& text) {
    return BrennickUtil::AbsolutePath(text);
}

}  // namespace

JsValue Arguments::Require(int index, bool (v8::Value::*isOfType)() const) const {
    const JsValue value = info[index];
    if (!(*value->*isOfType)()) throw InvalidArguments();
    return value;
}

bool Arguments::Boolean(int index) const {
    return Require(index, &v8::Value::IsBoolean)->IsTrue();
}

float Arguments::Number(int index) const {
    return ToFloat(Require(index, &v8::Value::IsNumber));
}

std::string Arguments::String(int index) const {
    return ToText(Require(index, &v8::Value::IsString));
}

JsObject Arguments::Object(int index) const {
    return Require(index, &v8::Value::IsObject).As<v8::Object>();
}

JsArray Arguments::Array(int index) const {
    return Require(index, &v8::Value::IsArray).As<v8::Array>();
}

v8::Local<v8::Function> Arguments::Function(int index) const {
    return Require(index, &v8::Value::IsFunction).As<v8::Function>();
}

std::optional<JsArray> Arguments::OptionalArray(int index) const {
    if (info[index]->IsNullOrUndefined()) return std::nullopt;
    return Array(index);
}

std::string Arguments::BufferText(int index) const {
    return decodeUnicodeString(info[index], info[index + 1]);
}

fs::path Arguments::Path(int index) const {
    return HostPath(BufferText(index));
}

fs::path decodeUnicodePath(JsValue pair) {
    const JsValue buffer = ElementOf(pair, 0);
    return HostPath(decodeUnicodeString(buffer, ElementOf(pair, 1)));
}

std::vector<fs::path> decodeUnicodePaths(JsArray pairs) {
    std::vector<fs::path> paths;
    for (uint32_t i = 0, count = pairs->Length(); i < count; ++i) {
        paths.push_back(decodeUnicodePath(ElementOf(pairs, i)));
    }
    return paths;
}

}  // namespace Velmora::Addon
