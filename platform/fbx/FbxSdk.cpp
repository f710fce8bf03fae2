#include "platform/fbx/FbxSdk.h"

#include "platform/fbx/Media.h"
#include "platform/fbx/Reader.h"
#include "platform/fbx/upgrade/Upgrade.h"

namespace fbxsdk {

bool FbxIOSettings::GetBoolProp(std::string_view name, bool fallback) const {
    const auto found = values.find(name);
    return found == values.end() ? fallback : found->second;
}

bool FbxImporter::Initialize(const boost::filesystem::path& filePath, const FbxIOSettings& ioSettings) {
    path = filePath;
    settings = ioSettings;
    return Attempt([&] {
        file = std::make_shared<const Fbx::MappedFile>(path);
        version = Fbx::ReadVersion(file->Bytes());
    });
}

void FbxImporter::GetFileVersion(int& major, int& minor, int& revision) const {
    major = version / 1000;
    minor = version / 100 % 10;
    revision = version % 100;
}

bool FbxImporter::Import(FbxScene& scene) {
    return Attempt([&] {
        Fbx::Node document = Fbx::ReadDocument(file->Bytes());
        if (settings.GetBoolProp(IMP_FBX_EXTRACT_EMBEDDED_DATA, false)) {
            Fbx::ExtractMedia(document, Fbx::MediaFolder(path));
        }
        if (!settings.GetBoolProp(IMP_FBX_MODEL, true)) return;
        scene.file = file;
        scene.version = version;
        scene.document = std::move(document);
    });
}

bool FbxExporter::Initialize(const boost::filesystem::path& path) {
    return Attempt([&] { file.emplace(path); });
}

bool FbxExporter::Export(const FbxScene& scene) {
    return Attempt([&] {
        if (version != FBX_2013_00_COMPATIBLE) throw std::invalid_argument("cannot write the version " + version);
        if (scene.version / 1000 != 6) throw Fbx::FormatError("only FBX 6 files can be re-saved");
        file->Write(Fbx::Upgrade(scene.document));
        file->Commit();
    });
}

}  // namespace fbxsdk
