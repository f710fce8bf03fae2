/*
 * Builds the XML of a ".vrmat" file from nested string helpers: parameters go into assets, and
 * assets into the document.
 */
#pragma once

#include <string>

namespace Testing {

/// One plugin of a ".vrmat" file.
inline std::string VrmatAsset(const std::string& url, const std::string& type, const std::string& parameters) {
    return "<Asset url='" + url + "' type='" + type + "'><plugin><vrayplugin><parameters>" + parameters +
           "</parameters></vrayplugin></plugin></Asset>";
}

// Nothing here escapes its arguments, which lets callers nest markup; a quote, "<" or "&" in plain
// text must come escaped already.
inline std::string VrmatParameter(const std::string& name, const std::string& value) {
    return "<parameter name='" + name + "'><value>" + value + "</value></parameter>";
}

inline std::string VrmatBitmap(const std::string& file) {
    return VrmatAsset("/Bitmap", "bitmap", VrmatParameter("file", file));
}

inline std::string Vrmat(const std::string& assets) {
    return "<?xml version='1.0'?><!-- exported --><vrmat>" + assets + "</vrmat>";
}

}  // namespace Testing
