/*
 * Turns tagged records into dictionaries and typed values. `ReadAttributes` walks a list of
 * attributes and sends each dictionary to `ReadDictionary` and each texture placement to the
 * draft. `ReadDictionary` pairs keys with values, and `ReadValue` decodes each value, calling
 * itself for the items of a list.
 */
#include "platform/sketchup/file/ZipAttributes.h"

#include <array>
#include <utility>

#include "platform/sketchup/file/Fields.h"
#include "platform/sketchup/file/ZipTags.h"

namespace skp {
namespace {

Value ReadValue(const Record& holder, int nesting) {
    if (holder.IsEmpty()) return {};
    const Record content = *holder.begin();
    // The child's tag carries the type: 0x38A6 less the base 0x38A3 gives 3. The difference can be
    // negative or too large, so it is checked as an `int` before the cast.
    const int number = content.Tag() - Tag::valueTypeBase;
    if (number < static_cast<int>(ValueType::Byte) || number > static_cast<int>(ValueType::Matrix)) return {};

    const auto type = static_cast<ValueType>(number);
    if (type == ValueType::String) return {content.String()};
    if (type == ValueType::List) {
        // Checked before descending, so a crafted or broken list cannot recurse without bound. The
        // outermost value has nesting 0.
        Expect(nesting < maxValueNesting, "values are nested too deeply");
        Value::List list;
        content.ForEach(Tag::value, [&](const Record& item) { list.push_back(ReadValue(item, nesting + 1)); });
        return {std::move(list)};
    }

    // Integers may lack their leading zeros.
    std::array<char, sizeof(Value::Matrix)> padded{};
    // Content shorter than the array keeps the zeros behind it, so the bytes 2C 01 read as 2C 01
    // 00 00, which is 300 with the low byte first. Anything beyond the size of a `Matrix` is cut
    // off.
    content.Bytes().copy(padded.data(), padded.size());
    ByteReader in({padded.data(), padded.size()});
    return ReadPlainValue(in, type);
}

std::optional<TexturePlacement> ReadPlacement(const Record& side) {
    const auto flags = static_cast<uint32_t>(side[Tag::sideFlags].Integer());
    return ToPlacement(flags, side[Tag::sideMatrix].As(Matrix3{}), side[Tag::sideDirection].As(double3{}));
}

}  // namespace

Attributes ReadAttributes(const Record& holder, Draft& draft) {
    Attributes attributes;
    holder[Tag::attributeList].ForEach(Tag::attribute, [&](const Record& attribute) {
        for (const Record& item : attribute) {
            if (item.Tag() == Tag::dictionary) {
                attributes.dictionaries.push_back(ReadDictionary(item[Tag::dictionaryName].String(),
                                                                 item[Tag::dictionaryEntries], Tag::dictionaryKey));
            } else if (item.Tag() == Tag::texturePlacement) {
                draft.SetPlacements(attributes, ReadPlacement(item[Tag::front][Tag::side]),
                                    ReadPlacement(item[Tag::back][Tag::side]));
            }
        }
    });
    return attributes;
}

Dictionary ReadDictionary(std::string name, const Record& entries, uint16_t keyTag) {
    Dictionary dictionary{std::move(name)};
    std::string key;
    for (const Record& record : entries) {
        if (record.Tag() == keyTag) {
            key = record.String();
        } else if (record.Tag() == Tag::value && !key.empty()) {
            // Taking the key leaves it empty, so a second value in a row is dropped instead of
            // being stored under the same key. A key without a value gives way to the next key.
            dictionary.entries.emplace_back(std::exchange(key, {}), ReadValue(record, 0));
        }
    }
    return dictionary;
}

}  // namespace skp
