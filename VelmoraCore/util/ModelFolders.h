#pragma once

#include <vector>

#include <boost/filesystem/path.hpp>

// A model opened through a symbolic link may have its material files and maps beside the link, beside the file that
// it leads to, or beside a link on the way there.
namespace Velmora::Utils {

/// `model` and, while the last path is a symbolic link, the path that it leads to, so that the file itself comes last.
/// A relative link is taken from the link's own folder, as the system takes it.
std::vector<boost::filesystem::path> LinkChain(const boost::filesystem::path& model);

/// The folders of those paths in the same order, each once however it is spelt: where the model's companion files are
/// looked for, the nearest first. "." for a bare file name.
std::vector<boost::filesystem::path> ModelFolders(const std::vector<boost::filesystem::path>& chain);

}  // namespace Velmora::Utils
