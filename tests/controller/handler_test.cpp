// The component handler: one reference held, given up only for another
// handler or an empty pointer, and never called for anything else.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/component_handler.h"
#include "host/memory_stream.h"
#include "host/ref.h"
#include "tests/controller/controller_test.h"

namespace controller_test {
namespace {

// A handler that writes its counting calls into a log shared with other
// handlers, so the order of one handler's release and the next one's addRef
// shows. Every other slot is recorded as a call that must not happen.
class OrderedHandler {
public:
    OrderedHandler(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    IComponentHandler* handler() { return &face_.face; }
    int count() const { return count_; }

private:
    struct Face {
        IComponentHandler face;
        OrderedHandler* owner;
    };
    static OrderedHandler& of(IComponentHandler* self) { return *reinterpret_cast<Face*>(self)->owner; }
    void record(const char* call) { log_->push_back(name_ + "." + call); }

    static tresult queryInterface(IComponentHandler* self, const unsigned char*, void** out) {
        of(self).record("queryInterface");
        if (out) *out = nullptr;
        return kNoInterface;
    }
    static uint32_t addRef(IComponentHandler* self) {
        of(self).record("addRef");
        return static_cast<uint32_t>(++of(self).count_);
    }
    static uint32_t release(IComponentHandler* self) {
        of(self).record("release");
        return static_cast<uint32_t>(--of(self).count_);
    }
    static tresult beginEdit(IComponentHandler* self, ParamID) { return of(self).record("beginEdit"), kResultOk; }
    static tresult performEdit(IComponentHandler* self, ParamID, ParamValue) {
        return of(self).record("performEdit"), kResultOk;
    }
    static tresult endEdit(IComponentHandler* self, ParamID) { return of(self).record("endEdit"), kResultOk; }
    static tresult restartComponent(IComponentHandler* self, int32_t) {
        return of(self).record("restartComponent"), kResultOk;
    }
    static constexpr IComponentHandlerVtbl table = {
        .queryInterface = queryInterface,
        .addRef = addRef,
        .release = release,
        .beginEdit = beginEdit,
        .performEdit = performEdit,
        .endEdit = endEdit,
        .restartComponent = restartComponent,
    };

    Face face_{{&table}, this};
    std::string name_;
    std::vector<std::string>* log_;
    int count_ = 1;  // the test's own reference
};

using Handler = ControllerTest;
using Log = std::vector<std::string>;

TEST_F(Handler, TwoHandlersAndAnEmptyPointer) {
    Log log;
    OrderedHandler a("A", &log), b("B", &log);

    EXPECT_EQ(controller_.setComponentHandler(a.handler()), kResultOk);
    EXPECT_EQ(controller_.setComponentHandler(a.handler()), kResultOk);
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(log, (Log{"A.addRef"}));

    EXPECT_EQ(controller_.setComponentHandler(b.handler()), kResultOk);
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(b.count(), 2);
    EXPECT_EQ(log, (Log{"A.addRef", "A.release", "B.addRef"}));

    EXPECT_EQ(controller_.setComponentHandler(nullptr), kResultOk);
    EXPECT_EQ(b.count(), 1);
    EXPECT_EQ(log, (Log{"A.addRef", "A.release", "B.addRef", "B.release"}));

    EXPECT_EQ(controller_.setComponentHandler(nullptr), kResultOk);
    EXPECT_EQ(log.size(), 4u);
}

// Terminate gives the reference back, once: a second terminate, clearing the
// handler afterwards and the last release give back nothing more. Meanwhile
// the controller reports nothing to the handler.
TEST_F(Handler, TerminateReleasesTheHandlerExactlyOnce) {
    Log log;
    OrderedHandler a("A", &log);
    ASSERT_EQ(controller_.setComponentHandler(a.handler()), kResultOk);

    ASSERT_EQ(controller_.setParamNormalized(kParamGainId, 0.5), kResultOk);
    host::MemoryStream state(stateBytes(2.0f, 1.0f));
    ASSERT_EQ(controller_.setComponentState(state.stream()), kResultOk);
    char16 text[128];
    ASSERT_EQ(controller_.getParamStringByValue(kParamBiasId, 0.5, text), kResultOk);
    EXPECT_EQ(a.count(), 2);

    EXPECT_EQ(controller_.terminate(), kResultOk);
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(controller_.terminate(), kResultOk);
    EXPECT_EQ(controller_.setComponentHandler(nullptr), kResultOk);
    controller_.reset();  // the last reference
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(log, (Log{"A.addRef", "A.release"}));
}

// After terminate the handler is no longer held: handing it over again after
// a new initialize counts it again.
TEST_F(Handler, AHandlerGivenAgainAfterTerminateIsCountedAgain) {
    Log log;
    OrderedHandler a("A", &log);
    ASSERT_EQ(controller_.setComponentHandler(a.handler()), kResultOk);
    ASSERT_EQ(controller_.terminate(), kResultOk);
    ASSERT_EQ(controller_.initialize(nullptr), kResultOk);
    ASSERT_EQ(controller_.setComponentHandler(a.handler()), kResultOk);
    EXPECT_EQ(a.count(), 2);
    controller_.reset();
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(log, (Log{"A.addRef", "A.release", "A.addRef", "A.release"}));
}

// A host that never clears the handler nor terminates gets its reference
// back with the controller's last release, whichever interface it goes
// through.
TEST_F(Handler, TheLastReleaseGivesTheHandlerBack) {
    Log log;
    OrderedHandler a("A", &log);
    ASSERT_EQ(controller_.setComponentHandler(a.handler()), kResultOk);
    host::Ref<IMidiMapping> mapping = controller_.query<IMidiMapping>();
    ASSERT_TRUE(mapping);
    controller_.reset();
    EXPECT_EQ(a.count(), 2) << "released while the mapping interface still holds the controller";
    mapping.reset();
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(log, (Log{"A.addRef", "A.release"}));
}

// The host library's handler, as a host would pass it: counted, never called.
TEST_F(Handler, TheHostsHandlerIsOnlyCounted) {
    host::ComponentHandler handler;
    ASSERT_EQ(controller_.setComponentHandler(handler.handler()), kResultOk);
    EXPECT_EQ(handler.refCount(), 2);
    ASSERT_EQ(controller_.setParamNormalized(kParamBiasId, 0.25), kResultOk);
    ASSERT_EQ(controller_.setComponentHandler(nullptr), kResultOk);
    EXPECT_EQ(handler.refCount(), 1);
    EXPECT_TRUE(handler.log().calls().empty()) << handler.log().text();
}

}  // namespace
}  // namespace controller_test
