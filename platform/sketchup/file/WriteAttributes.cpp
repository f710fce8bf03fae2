/*
 * Writes dictionaries as the attributes of an entity. BeginAttributes opens a container, and
 * EndAttributes adds one object for each dictionary and closes the list with a null pointer.
 * WriteValue puts a type before each value and calls itself for the items of a list.
 */
#include "platform/sketchup/file/WriteAttributes.h"

#include <iterator>

namespace skp {
namespace {

/// For each alternative of `Value::data`.
constexpr ValueType plainTypes[] = {
    ValueType::Empty,  ValueType::Byte, ValueType::Short,  ValueType::Int,  ValueType::Float,
    ValueType::Double, ValueType::Bool, ValueType::Color,  ValueType::Time, ValueType::String,
    ValueType::Vector, ValueType::List, ValueType::Matrix,
};
// Catches a missing or surplus type, but not a wrong order.
static_assert(std::size(plainTypes) == std::variant_size_v<decltype(Value::data)>);

void WriteValue(ObjectWriter& out, const Value& value) {
    // A nonzero fileType replaces only the type that is written; the content still follows its
    // alternative in data.
    out.Put(value.fileType ? ValueType{value.fileType} : plainTypes[value.data.index()]);
    std::visit(
        [&]<typename T>(const T& content) {
            if constexpr (std::is_same_v<T, Value::List>) {
                out.Count(content.size());
                for (const Value& item : content) WriteValue(out, item);
            } else if constexpr (!std::is_same_v<T, std::monostate>) {
                out.Put(content);
            }
        },
        value.data);
}

}  // namespace

void WritePairs(ObjectWriter& out, const Dictionary& dictionary) {
    for (const auto& [key, value] : dictionary.entries) {
        out.Put(key);
        WriteValue(out, value);
    }
    // The pairs have no count, so an empty key ends them.
    out.Put("");
}

void BeginAttributes(ObjectWriter& out) {
    out.New(Class::AttributeContainer);
    out.Put(plainEntity);
}

void EndAttributes(ObjectWriter& out, const Dictionaries& dictionaries) {
    for (const Dictionary& dictionary : dictionaries) {
        out.New(Class::AttributeNamed);
        out.Put(plainEntity, 0, dictionary.name);
        WritePairs(out, dictionary);
        out.Put(0);
    }
    out.Put(nullPointer);
}

}  // namespace skp
