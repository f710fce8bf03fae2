#include "platform/sketchup/file/Record.h"

#include "apputil/StringUtil.h"

namespace skp {

size_t Record::CountItems() const {
    // Newer files may begin a list with this record, which is no item.
    constexpr uint16_t preamble = 0x0063;
    size_t count = 0;
    for (const Record& child : *this) count += child.tag != preamble;
    return count;
}

std::string Record::String() const {
    return BrennickUtil::ToValidUtf8(payload.substr(0, payload.find('\0')));
}

}  // namespace skp
