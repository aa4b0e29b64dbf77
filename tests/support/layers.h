#pragma once
// Tests see every layer's names from namespace nbl, as the code under test
// is spread over them.
namespace nbl {
namespace state {}
namespace digits {}
namespace console {}
namespace model {}
namespace texts {}
namespace report {}
namespace input {}
namespace app {}
namespace table {}
using namespace state;
using namespace digits;
using namespace console;
using namespace model;
using namespace texts;
using namespace report;
using namespace input;
using namespace app;
}  // namespace nbl
