/*
 * Counts up from the stem's last number to a free name, passing over lower numbers freed since.
 */
#include "platform/sketchup/model/NameRegister.h"

namespace skp {

std::string NameRegister::Numbered(const std::string& stem) {
    for (size_t& number = lastNumbers.try_emplace(stem, 1).first->second;; ++number) {
        std::string name = stem + separator + std::to_string(number);
        if (!IsTaken(name)) return name;
    }
}

}  // namespace skp
