#pragma once

namespace Velmora {

/// Keeps the SketchUp API started for as long as anybody holds it. One thread calls this at a time.
class SketchUpSDK {
public:
    SketchUpSDK() = delete;

    static void Initialize();
    static void Terminate();

private:
    static inline int _counter = 0;
};

}  // namespace Velmora
