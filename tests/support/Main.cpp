#include <cstdlib>

#include <gmock/gmock.h>

#include "apputil/App.h"
#include "apputil/Files.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);

    // Keeps the log and the options out of the user's own folder.
    const BrennickUtil::TemporaryFolder dataHome;
    setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
    BrennickUtil::App::Initialize("Velmora", "test", false, false);

    return RUN_ALL_TESTS();
}
