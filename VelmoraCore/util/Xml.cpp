#include "VelmoraCore/util/Xml.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace Velmora::Utils {

XMLElement* XMLChild(XMLNode* parent, const char* name) {
    XMLElement* child = parent->FirstChildElement(name);
    if (!child) throw std::runtime_error(fmt::format("the XML element \"{}\" is missing", name));
    return child;
}

std::vector<XMLElement*> XMLChildren(XMLNode* parent, const char* name, const char* attribute, const char* value) {
    std::vector<XMLElement*> children;
    if (!parent) return children;
    for (XMLElement* child = parent->FirstChildElement(name); child; child = child->NextSiblingElement(name)) {
        if (child->Attribute(attribute, value)) children.push_back(child);
    }
    return children;
}

XMLNode* XMLPrependCopy(XMLNode* parent, const XMLNode* node) {
    return parent->InsertFirstChild(node->DeepClone(parent->GetDocument()));
}

void XMLRemoveComments(XMLNode* node) {
    for (XMLNode* next = node->FirstChild(); next;) {
        XMLNode* child = std::exchange(next, next->NextSibling());
        if (child->ToComment()) {
            node->DeleteChild(child);
        } else {
            XMLRemoveComments(child);
        }
    }
}

std::string XMLPrint(const tinyxml2::XMLDocument& doc) {
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    return printer.CStr();
}

}  // namespace Velmora::Utils
