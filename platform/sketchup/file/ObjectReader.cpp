#include "platform/sketchup/file/ObjectReader.h"

#include <span>

namespace skp {
namespace {

Class ClassNamed(std::string_view name) {
    using Table = std::span<const ClassInfo>;
    for (const Table table : {Table(version8Classes), Table(laterClasses)}) {
        for (const ClassInfo& info : table) {
            if (info.name == name) return info.id;
        }
    }
    return Class::Other;
}

}  // namespace

void ObjectReader::ReadVersionMap() {
    Expect(Bytes(versionMapMark.size()) == versionMapMark, "the version map is missing");
    for (std::string name; name != versionMapEnd;) {
        name = String();
        schemas[static_cast<size_t>(ClassNamed(name))] = U32();
    }
}

Class ObjectReader::ReadClass() {
    Skip(2);  // Files saved for an older version have the newer schema here, so only the version map counts.
    const Class id = ClassNamed(Bytes(U16()));
    Expect(id != Class::Other, "a class is unknown");
    slots.push_back({.id = id, .isClass = true});
    return id;
}

}  // namespace skp
