#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/math/Vector.h"

namespace skp {

using math::double2;
using math::double3;

struct Color {
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;

    friend bool operator==(const Color&, const Color&) = default;
};

/// Seconds since 1970.
enum class Time : uint32_t {};

struct Value {
    using List = std::vector<Value>;
    using Matrix = std::array<double, 16>;

    /// In the order of the API's type numbers.
    std::variant<std::monostate, int8_t, int16_t, int32_t, float, double, bool, Color, Time, std::string, double3, List,
                 Matrix>
        data;

    /// Files tell several kinds of double and vector apart, such as lengths and points. This is the type byte that the
    /// value was read with, or 0 for the plain kind.
    uint8_t fileType = 0;

    friend bool operator==(const Value&, const Value&) = default;
};

/// An attribute dictionary, or the options of one provider.
struct Dictionary {
    std::string name;
    std::vector<std::pair<std::string, Value>> entries = {};  ///< No key is empty.

    const Value* Find(std::string_view key) const;
    void Set(std::string_view key, Value value);
};

/// A list, because handles point at its items.
using Dictionaries = std::list<Dictionary>;

Dictionary* FindDictionary(Dictionaries& dictionaries, std::string_view name);
Dictionary& FindOrAddDictionary(Dictionaries& dictionaries, std::string_view name);

/// A positive number drawn from one counter for all models, so that things keep theirs when they join one.
/// A copy draws its own.
class EntityId {
public:
    EntityId();
    EntityId(const EntityId&) : EntityId() {}
    EntityId& operator=(const EntityId&) { return *this; }

    int32_t Get() const { return number; }

    /// For something that counts as another from now on.
    void Renew() { number = Draw(); }

private:
    static int32_t Draw();

    int32_t number;
};

struct Entity {
    EntityId id;
    Dictionaries dictionaries;
    Dictionaries removed = {};  ///< Where removed dictionaries live on for the handles that name them.
};

/// The switches of anything that is drawn.
struct DrawingFlags {
    bool hidden : 1 = false;
    bool castsShadows : 1 = true;
    bool receivesShadows : 1 = true;
    bool soft : 1 = false;
    bool smooth : 1 = false;
    bool locked : 1 = false;
};

}  // namespace skp
