/*
 * Keeps the claims on created objects in one process-wide map from address to shared owner, and
 * resolves the handles that need more than a cast.
 */
#include "platform/sketchup/api/Handles.h"

#include <mutex>
#include <unordered_map>

namespace skp::api {
namespace {

struct Claims {
    std::mutex mutex;
    std::unordered_map<void*, std::shared_ptr<void>> objects;
};

Claims& TheClaims() {
    static Claims claims;
    return claims;
}

}  // namespace

SURefType TypeOf(const Instance& instance) {
    constexpr SURefType types[] = {SURefType_ComponentInstance, SURefType_Group, SURefType_Image};
    // The table is indexed by the kind, so its order has to follow `Definition::Kind`.
    return types[static_cast<size_t>(instance.definition->kind)];
}

Definition& Resolve(SUComponentDefinitionRef ref) {
    Definition& definition = ObjectOf<Definition>(ref, SURefType_ComponentDefinition);
    Require(!definition.entities.erased, SU_ERROR_INVALID_INPUT);
    return definition;
}

void Loose::Keep(void* address, std::shared_ptr<void> owner) {
    Claims& claims = TheClaims();
    const std::lock_guard lock(claims.mutex);
    claims.objects.emplace(address, std::move(owner));
}

std::shared_ptr<void> Loose::Take(void* address) {
    Claims& claims = TheClaims();
    const std::lock_guard lock(claims.mutex);
    const auto claim = claims.objects.extract(address);
    // The result takes its share before the lock ends, so dropping the last owner never destroys
    // an object under the mutex.
    return claim ? claim.mapped() : nullptr;
}

}  // namespace skp::api
