#pragma once

#include <string>
#include <vector>

#include <tinyxml2.h>

namespace Velmora::Utils {

/// The first child element of that name. Throws `std::runtime_error` when there is none.
tinyxml2::XMLElement* XMLChild(tinyxml2::XMLNode* parent, const char* name);

/// The child elements named `name` whose `attribute` has `value`. A null parent has none.
std::vector<tinyxml2::XMLElement*> XMLChildren(tinyxml2::XMLNode* parent, const char* name, const char* attribute,
                                               const char* value);

/// Puts a deep copy of `node`, which may belong to another document, in front of the children of `parent`.
tinyxml2::XMLNode* XMLPrependCopy(tinyxml2::XMLNode* parent, const tinyxml2::XMLNode* node);

/// Removes the comments at every depth below `node`.
void XMLRemoveComments(tinyxml2::XMLNode* node);

/// The document as indented text.
std::string XMLPrint(const tinyxml2::XMLDocument& doc);

}  // namespace Velmora::Utils
