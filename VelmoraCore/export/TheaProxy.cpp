/*
 * Builds the Thea scene description in memory from templates, with an appearance for each material
 * and a model for each placed mesh, then writes it along with one binary file per Assimp mesh. A
 * model refers to its mesh by file path, so the models and the mesh writer take that path from the
 * same helper, by index in the scene. Files are first written and closed, and committed together
 * afterwards. A failure travels back as a string, and the SketchUp model gets its reference to the
 * proxy only when there is none.
 */
#include "VelmoraCore/export/TheaProxy.h"

#include <deque>

#include <boost/filesystem/operations.hpp>
#include <tinyxml2.h>

#include "VelmoraCore/export/TheaMesh.h"
#include "VelmoraCore/materials/Templates.h"
#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Dictionaries.h"
#include "VelmoraCore/util/Colors.h"
#include "VelmoraCore/util/FilePaths.h"
#include "VelmoraCore/util/Traverse.h"
#include "VelmoraCore/util/Xml.h"
#include "apputil/AtomicFile.h"
#include "apputil/Files.h"
#include "apputil/Logger.h"

namespace fs = boost::filesystem;
using BrennickUtil::AtomicFile;
using BrennickUtil::Logger;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLHandle;

namespace Velmora {
namespace {

// Goes into the frames of the models, not into the mesh files, whose vertices keep the scene's
// unit: a coordinate of 100 is placed at 2.54.
constexpr float metresPerInch = 0.0254f;
constexpr char theaEnding[] = "_thea.xml";

bool Fail(std::string_view message) {
    Logger::Get()->error(message);
    return false;
}

// The category must end in a slash, as the two are simply joined: "./Models/" and "3" give the
// identifier "./Models/3".
void SetIdentity(XMLElement& object, const char* category, const std::string& name) {
    object.SetAttribute("Identifier", (category + name).c_str());
    object.SetAttribute("Name", name.c_str());
}

// The index is the mesh's position in `scene.mMeshes`. The links in the XML and the written files
// agree only as long as both get their path here.
fs::path MeshFile(const fs::path& meshFolder, unsigned index) {
    return meshFolder / fmt::format("{}.mesh.thea", index);
}

// Adds a filled copy of the Appearance template for each material. The models later find theirs by
// the material's name.
bool MaterialsToThea(XMLElement& sceneObject, const std::vector<Material>& materials, const ExportRequest& request) {
    XMLDocument pattern;
    TheaTemplates::Get(pattern, "Appearance");
    const XMLElement* object = pattern.FirstChildElement("Object");
    if (!object) return Fail("No Thea Appearance template available, cannot set Appearance attribute");

    for (const Material& material : materials) {
        XMLDocument description;
        material.toTheaXML(description, request.Folder(), request.options);
        // An empty document is how a failed conversion shows; one such material gives up the whole
        // proxy.
        if (description.NoChildren()) return Fail("Cannot create Thea XML material");

        XMLElement& appearance = *Utils::XMLPrependCopy(&sceneObject, object)->ToElement();
        SetIdentity(appearance, "./Proxies/Appearance/", material.name);
        for (const XMLElement* part = description.FirstChildElement(); part; part = part->NextSiblingElement()) {
            // tinyxml2 nodes belong to the document that made them, and `description` is gone
            // after this round, so the parts are cloned into the target's document.
            appearance.InsertEndChild(part->DeepClone(appearance.GetDocument()));
        }
    }
    return true;
}

// Uses the one parsed template as a form: each call of `addModel` overwrites the same attributes
// and then adds a clone, so nothing of the previous model is left in the next. A mesh that is
// placed twice gives two models that link to one mesh file.
bool AiNodesToThea(XMLElement& meshesObject, const aiScene& scene, const std::vector<Material>& materials,
                   const fs::path& meshFolder) {
    XMLDocument pattern;
    TheaTemplates::Get(pattern, "Model");
    XMLElement* model = pattern.FirstChildElement("Object");
    // The handle passes a null on, so the check of `link` also covers a template without an
    // Object, and `model` can be used after it.
    XMLElement* link = XMLHandle(model).FirstChildElement("Link").ToElement();
    if (!link) return Fail("No Thea Model template available, cannot create structure");

    const auto addModel = [&](unsigned index, const aiMatrix4x4& frame) {
        // `at` throws for an index beyond the list. With the single default material of an
        // unpainted scene, 0 is the only valid index.
        const std::string& appearance = materials.at(scene.mMeshes[index]->mMaterialIndex).name;
        SetIdentity(*model, "./Models/", fmt::to_string(index));
        link->SetAttribute("Name", index);
        link->SetAttribute("File", Utils::PathToUtf8(MeshFile(meshFolder, index)).c_str());
        for (XMLElement* e = model->FirstChildElement("Parameter"); e; e = e->NextSiblingElement()) {
            if (e->Attribute("Name", "Appearance")) e->SetAttribute("Value", appearance.c_str());
            if (e->Attribute("Name", "Frame")) e->SetAttribute("Value", Utils::assimpTransformToThea(frame).c_str());
        }
        meshesObject.InsertEndChild(model->DeepClone(meshesObject.GetDocument()));
    };
    // `Scaling` fills `toMetres` and returns a reference to it, so the variable has to live
    // through the call.
    aiMatrix4x4 toMetres;
    ForEachPlacedMesh(scene, addModel, aiMatrix4x4::Scaling(aiVector3D(metresPerInch), toMetres));
    return true;
}

// Leaves the files closed but uncommitted, in the caller's hands. A deque suits this because
// growing at the end does not move the elements it already has.
void AiMeshesToTheaMeshes(const aiScene& scene, const fs::path& meshFolder, std::deque<AtomicFile>& files) {
    for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
        WriteTheaMesh(*scene.mMeshes[i], files.emplace_back(MeshFile(meshFolder, i)));
    }
}

void WriteXml(XMLDocument& doc, AtomicFile& file) {
    Utils::XMLRemoveComments(&doc);
    file.Write(Utils::XMLPrint(doc));
    file.Close();
}

/// All or none, or a failure would leave an earlier proxy with some of this one's meshes.
CompanionFailure WriteFiles(XMLDocument& doc, const fs::path& xmlPath, const aiScene& scene,
                            const fs::path& meshFolder) {
    // Stays false when the folder was there before, so the handler removes only a folder that this
    // call has made. It is declared outside the try block for the handler to see it.
    bool folderIsNew = false;
    try {
        folderIsNew = fs::create_directory(meshFolder);
        // Declared inside the try block, so after an exception the files are destroyed before the
        // handler tries to remove the folder, which works only on an empty one.
        std::deque<AtomicFile> files;
        AiMeshesToTheaMeshes(scene, meshFolder, files);
        WriteXml(doc, files.emplace_back(xmlPath));
        // Starts once everything is written and closed. The XML was added last, so it is committed
        // after the meshes that it names.
        for (AtomicFile& file : files) file.Commit();
        return std::nullopt;
    } catch (const fs::filesystem_error& e) {
        if (boost::system::error_code ignored; folderIsNew) fs::remove(meshFolder, ignored);
        const std::string details = BrennickUtil::FileFailure(e);
        Fail(fmt::format("Cannot write the Thea proxy: {}", details));
        return details;
    }
}

CompanionFailure AiSceneToTheaProxy(const aiScene& scene, const fs::path& xmlPath, const ExportRequest& request) {
    XMLDocument doc;
    TheaTemplates::Get(doc, "Scene");
    XMLHandle root = XMLHandle(doc).FirstChildElement("Root");
    XMLElement* activeScene = root.FirstChildElement("Parameter").ToElement();
    XMLElement* sceneObject = root.FirstChildElement("Object").ToElement();
    // Looked up before the appearances come, one of which could have the same name.
    const std::vector<XMLElement*> meshesObjects = Utils::XMLChildren(sceneObject, "Object", "Name", "Meshes");
    if (!activeScene || meshesObjects.empty()) {
        Fail("No Thea Scene template available, cannot generate a proxy file for Thea");
        return xmlPath.string();
    }
    SetIdentity(*sceneObject, "./Scenes/", request.Stem());
    activeScene->SetAttribute("Value", request.Stem().c_str());

    // An unpainted .skp file has no material, but every Thea model needs an appearance.
    const std::vector<Material> materials = request.materials.empty() ? std::vector<Material>(1) : request.materials;
    // Without an argument, `replace_extension` drops the ending, in a copy of the path:
    // "house_thea.xml" gives the folder "house_thea".
    const fs::path meshFolder = fs::path(xmlPath).replace_extension();
    if (!MaterialsToThea(*sceneObject, materials, request) ||
        !AiNodesToThea(*meshesObjects.front(), scene, materials, meshFolder)) {
        return xmlPath.string();
    }
    // Comes last, so an unusable template is found before any mesh file or XML is written.
    return WriteFiles(doc, xmlPath, scene, meshFolder);
}

// Gives no result: when the dictionary is not to be had, the proxy files stay and still count as
// written.
void AddTheaProxyAttributes(SUModelRef model, const ExportRequest& request) {
    SUAttributeDictionaryRef settings;
    if (!SkpUtil::Check(SUModelGetAttributeDictionary(model, "TH4SU_Settings", &settings),
                        "cannot create proxy TH4SU_Settings dictionary")) {
        return;
    }
    // Only the file's own ending changes: a folder may be called anything.
    const fs::path named = CompanionOf(request.outputPath, request.theaModPath ? ".mod.thea" : theaEnding);
    SkpUtil::SUdictSetStringValue(settings, "ModelPath",
                                  Utils::PathToUtf8(Utils::FormatCompanionPath(request.options, named)));
}

}  // namespace

CompanionFailure AddTheaProxy(SUModelRef model, const aiScene& scene, const ExportRequest& request) {
    CompanionFailure failure = AiSceneToTheaProxy(scene, CompanionOf(request.outputPath, theaEnding), request);
    if (!failure) AddTheaProxyAttributes(model, request);
    return failure;
}

}  // namespace Velmora
