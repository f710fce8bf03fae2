/*
 * Wraps the V8 and NAN calls that make, fill, read and convert JavaScript values. A call that
 * gives no value ends in a JsFailure through Checked, so callers can chain conversions without
 * testing each step.
 */
#include "VelmoraNodeAddon/JsValues.h"

namespace Velmora::Addon {

v8::Local<v8::String> NewString(std::string_view text) {
    // The length goes to V8 as an int, so it is held against V8's limit before the cast can narrow
    // it.
    if (text.size() > v8::String::kMaxLength) throw JsFailure();
    return Checked(Nan::New(text.data(), static_cast<int>(text.size())));
}

JsObject NewObject(std::initializer_list<Property> properties) {
    const JsObject object = Nan::New<v8::Object>();
    for (const auto& [key, value] : properties) SetProperty(object, key, value);
    return object;
}

void SetProperty(JsObject object, std::string_view key, JsValue value) {
    // This defines an own property, so even a key such as "__proto__" becomes plain data.
    Checked(object->CreateDataProperty(Nan::GetCurrentContext(), NewString(key), value));
}

void SetElement(JsArray array, size_t index, JsValue value) {
    Checked(array->CreateDataProperty(Nan::GetCurrentContext(), static_cast<uint32_t>(index), value));
}

JsValue GetProperty(JsObject object, std::string_view key) {
    return Checked(Nan::Get(object, NewString(key)));
}

JsValue GetElement(JsObject object, uint32_t index) {
    return Checked(Nan::Get(object, index));
}

std::string ToText(JsValue value) {
    // Converting first makes a Symbol or a throwing toString end in JsFailure, not in a null
    // pointer being read as text.
    return *Nan::Utf8String(Checked(Nan::To<v8::String>(value)));
}

float ToFloat(JsValue value) {
    // Undefined gives NaN, and the text "0.5" gives 0.5.
    return static_cast<float>(Checked(value->NumberValue(Nan::GetCurrentContext())));
}

std::string ToJsonText(JsObject object) {
    // As with JSON.stringify, members that are undefined drop out and NaN becomes null.
    return ToText(Checked(v8::JSON::Stringify(Nan::GetCurrentContext(), object)));
}

JsValue FromJsonText(std::string_view text) {
    return Checked(v8::JSON::Parse(Nan::GetCurrentContext(), NewString(text)));
}

}  // namespace Velmora::Addon
