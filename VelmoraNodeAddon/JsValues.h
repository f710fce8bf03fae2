#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nan.h>

// Making and reading JavaScript values, on the JavaScript thread. Where V8 gives no value these throw a C++ exception;
// a JavaScript one may then be pending, so call them under a `Nan::TryCatch`. Making a value never runs a script, not
// even a setter on a prototype. Reading one may run any.
namespace Velmora::Addon {

using JsValue = v8::Local<v8::Value>;
using JsObject = v8::Local<v8::Object>;
using JsArray = v8::Local<v8::Array>;

struct JsFailure : std::runtime_error {
    JsFailure() : runtime_error("a JavaScript value cannot be read or made") {}
};

template <typename T>
v8::Local<T> Checked(v8::MaybeLocal<T> maybe) {
    if (maybe.IsEmpty()) throw JsFailure();
    return maybe.ToLocalChecked();
}

template <typename T>
T Checked(v8::Maybe<T> maybe) {
    if (maybe.IsNothing()) throw JsFailure();
    return maybe.FromJust();
}

struct Property {
    std::string_view key;
    JsValue value;
};

v8::Local<v8::String> NewString(std::string_view text);
JsObject NewObject(std::initializer_list<Property> properties = {});

void SetProperty(JsObject object, std::string_view key, JsValue value);
void SetElement(JsArray array, size_t index, JsValue value);

inline void Append(JsArray array, JsValue value) {
    SetElement(array, array->Length(), value);
}

/// An array of what `convert` makes of each item.
template <typename Range, typename Convert>
JsArray NewArray(Range&& items, Convert convert) {
    std::vector<JsValue> values;
    values.reserve(std::size(items));
    for (auto&& item : items) values.push_back(convert(item));
    return v8::Array::New(v8::Isolate::GetCurrent(), values.data(), values.size());
}

inline JsValue NewBoolean(bool value) {
    return Nan::New(value);
}

inline JsValue NewNumber(double value) {
    return Nan::New(value);
}

JsValue GetProperty(JsObject object, std::string_view key);
JsValue GetElement(JsObject object, uint32_t index);

/// JavaScript's own conversion to a string, as UTF-8 up to its first NUL.
std::string ToText(JsValue value);

/// JavaScript's own conversion to a number, narrowed.
float ToFloat(JsValue value);

std::string ToJsonText(JsObject object);
JsValue FromJsonText(std::string_view text);

}  // namespace Velmora::Addon
