#pragma once

#include "platform/sketchup/file/ObjectWriter.h"
#include "platform/sketchup/model/Entity.h"

namespace skp {

/// The keys and values of a dictionary, without its name.
void WritePairs(ObjectWriter& out, const Dictionary& dictionary);

/// Opens a container of attributes, for a caller that has one of its own to put first.
void BeginAttributes(ObjectWriter& out);

/// Writes the dictionaries into the open container, and closes it.
void EndAttributes(ObjectWriter& out, const Dictionaries& dictionaries);

/// An `Entity` body.
inline void WriteEntity(ObjectWriter& out, const Dictionaries& dictionaries) {
    if (dictionaries.empty()) return out.Put(plainEntity);
    BeginAttributes(out);
    EndAttributes(out, dictionaries);
}

}  // namespace skp
