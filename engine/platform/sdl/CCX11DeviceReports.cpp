// The raw motion events of the X server (XInput 2), read beside SDL. X11's headers define macros
// (None, Status, Bool, True...) that clash with the engine's names, so they stay in this file, which
// is compiled on its own, outside the folder's unit (CMakeLists.txt).
#include "engine/platform/sdl/CCX11DeviceReports.h"

#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace kvengine {

namespace {

// While one lives, an X error is counted rather than left to the handler before it (Xlib's own
// ends the program): a device unplugged between its event and the question about it is no reason to
// stop the game.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : m_display(display) {
        // Errors of requests made before stay with the handler they belong to.
        XSync(m_display, False);
        s_errors = 0;
        m_previous = XSetErrorHandler(&ErrorTrap::count);
    }
    ~ErrorTrap() {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    bool failed() {
        XSync(m_display, False);
        return s_errors > 0;
    }

private:
    static int count(Display*, XErrorEvent*) {
        ++s_errors;
        return 0;
    }
    static int s_errors;
    Display* m_display;
    XErrorHandler m_previous = nullptr;
};
int ErrorTrap::s_errors = 0;

// One raw motion event's data, kept from the watcher until its copy leaves SDL's queue.
struct Record {
    unsigned cookie = 0;
    int source = 0;
    int flags = 0;
    bool hasX = false, hasY = false;
    double value[2] = {0.0, 0.0};
    double motion[2] = {0.0, 0.0};
};

// What a source device is.
struct Device {
    bool absolute = false;       // its x or y axis gives positions
    bool virtualPointer = false; // XTest's
};

// More records than events SDL queues between two reads of its queue mean copies SDL did not queue.
constexpr std::size_t kMostRecords = 4096;

} // namespace

struct CCX11DeviceReports::Impl {
    Display* display = nullptr;
    ::Window window = 0;
    int opcode = 0;
    Atom xtestProperty = 0;
    Uint8 sysWMStateBefore = SDL_DISABLE;
    std::deque<Record> records;
    std::unordered_map<int, Device> devices;

    static int watch(void* self, SDL_Event* event);
    bool isRawMotion(const XEvent& event) const {
        return event.type == GenericEvent && event.xcookie.extension == opcode &&
               event.xcookie.evtype == XI_RawMotion;
    }
    const Device& deviceOf(int id);
};

int CCX11DeviceReports::Impl::watch(void* self, SDL_Event* event) {
    auto* impl = static_cast<Impl*>(self);
    if (event->type != SDL_SYSWMEVENT || event->syswm.msg == nullptr ||
        event->syswm.msg->subsystem != SDL_SYSWM_X11)
        return 0;
    const XEvent& xevent = event->syswm.msg->msg.x11.event;
    // The event's data lives only while SDL hands the event over: what is needed is kept now.
    if (!impl->isRawMotion(xevent) || xevent.xcookie.data == nullptr) return 0;
    const auto* raw = static_cast<const XIRawEvent*>(xevent.xcookie.data);
    Record record;
    record.cookie = xevent.xcookie.cookie;
    record.source = raw->sourceid;
    record.flags = raw->flags;
    // The values of the axes the mask names come in the axes' order, the x axis (0) and the y
    // axis (1) first.
    int at = 0;
    for (int axis = 0; axis < raw->valuators.mask_len * 8 && axis < 2; ++axis) {
        if (!XIMaskIsSet(raw->valuators.mask, axis)) continue;
        record.value[axis] = raw->raw_values[at];
        record.motion[axis] = raw->valuators.values[at];
        (axis == 0 ? record.hasX : record.hasY) = true;
        ++at;
    }
    if (!record.hasX && !record.hasY) return 0;
    if (impl->records.size() >= kMostRecords) impl->records.pop_front();
    impl->records.push_back(record);
    return 0;
}

const Device& CCX11DeviceReports::Impl::deviceOf(int id) {
    auto found = devices.find(id);
    if (found != devices.end()) return found->second;
    Device device;
    {
        ErrorTrap trap(display);
        int count = 0;
        XIDeviceInfo* info = XIQueryDevice(display, id, &count);
        for (int i = 0; info != nullptr && i < count; ++i) {
            for (int c = 0; c < info[i].num_classes; ++c) {
                const XIAnyClassInfo* any = info[i].classes[c];
                if (any->type != XIValuatorClass) continue;
                const auto* axis = reinterpret_cast<const XIValuatorClassInfo*>(any);
                if (axis->number <= 1 && axis->mode == XIModeAbsolute) device.absolute = true;
            }
            if (info[i].name != nullptr && std::strstr(info[i].name, "XTEST") != nullptr)
                device.virtualPointer = true;
        }
        if (info != nullptr) XIFreeDeviceInfo(info);
        if (xtestProperty != 0) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XIGetProperty(display, id, xtestProperty, 0, 1, False, AnyPropertyType, &type, &format,
                              &items, &after, &data) == Success &&
                data != nullptr && items > 0 && format == 8)
                device.virtualPointer = device.virtualPointer || data[0] != 0;
            if (data != nullptr) XFree(data);
        }
        // A device gone before it could be asked reported motion like any mouse's.
        if (trap.failed()) device = Device();
    }
    return devices.emplace(id, device).first->second;
}

CCX11DeviceReports::CCX11DeviceReports(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

CCX11DeviceReports::~CCX11DeviceReports() {
    SDL_DelEventWatch(&Impl::watch, m_impl.get());
    SDL_EventState(SDL_SYSWMEVENT, m_impl->sysWMStateBefore);
}

std::unique_ptr<CCX11DeviceReports> CCX11DeviceReports::attach(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->display = info.info.x11.display;
    impl->window = info.info.x11.window;
    int firstEvent = 0, firstError = 0;
    if (!XQueryExtension(impl->display, "XInputExtension", &impl->opcode, &firstEvent, &firstError))
        return nullptr;
    {
        // Raw motion of every device, on the root window, beside whatever SDL chose there: SDL
        // selects it too, but a selection replaces the one before it, so the two are merged.
        ErrorTrap trap(impl->display);
        const ::Window root = DefaultRootWindow(impl->display);
        int count = 0;
        XIEventMask* selected = XIGetSelectedEvents(impl->display, root, &count);
        std::vector<unsigned char> mask(XIMaskLen(XI_LASTEVENT), 0);
        for (int i = 0; selected != nullptr && i < count; ++i) {
            if (selected[i].deviceid != XIAllMasterDevices) continue;
            if (static_cast<std::size_t>(selected[i].mask_len) > mask.size())
                mask.resize(static_cast<std::size_t>(selected[i].mask_len), 0);
            std::memcpy(mask.data(), selected[i].mask, static_cast<std::size_t>(selected[i].mask_len));
        }
        if (selected != nullptr) XFree(selected);
        if (!XIMaskIsSet(mask.data(), XI_RawMotion)) {
            XISetMask(mask.data(), XI_RawMotion);
            XIEventMask wanted;
            wanted.deviceid = XIAllMasterDevices;
            wanted.mask_len = static_cast<int>(mask.size());
            wanted.mask = mask.data();
            XISelectEvents(impl->display, root, &wanted, 1);
        }
        // A server without XInput 2 refuses the requests.
        if (trap.failed()) return nullptr;
    }
    impl->xtestProperty = XInternAtom(impl->display, "XTEST Device", True);
    impl->sysWMStateBefore = SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(&Impl::watch, impl.get());
    return std::unique_ptr<CCX11DeviceReports>(new CCX11DeviceReports(std::move(impl)));
}

bool CCX11DeviceReports::isReport(const SDL_Event& event) const {
    return event.type == SDL_SYSWMEVENT && event.syswm.msg != nullptr &&
           event.syswm.msg->subsystem == SDL_SYSWM_X11 && m_impl->isRawMotion(event.syswm.msg->msg.x11.event);
}

bool CCX11DeviceReports::take(const SDL_Event& event, CCX11Report& out) {
    if (!isReport(event)) return false;
    const unsigned cookie = event.syswm.msg->msg.x11.event.xcookie.cookie;
    // Xlib numbers its events' data one after another: records before this one are of copies SDL
    // could not queue.
    std::deque<Record>& records = m_impl->records;
    while (!records.empty() && static_cast<int>(records.front().cookie - cookie) < 0)
        records.pop_front();
    if (records.empty() || records.front().cookie != cookie) return false;
    const Record record = records.front();
    records.pop_front();
    out.valueX = record.value[0];
    out.valueY = record.value[1];
    out.motionX = record.motion[0];
    out.motionY = record.motion[1];
    const Device& device = m_impl->deviceOf(record.source);
    if ((record.flags & XIPointerEmulated) != 0 || device.absolute) {
        // A touch screen's finger, a tablet's pen, a virtual machine's pointer.
        out.kind = CCX11Report::Kind::Positions;
    } else if (device.virtualPointer) {
        out.kind = CCX11Report::Kind::Either;
    } else {
        out.kind = CCX11Report::Kind::Motion;
    }
    return true;
}

void CCX11DeviceReports::refresh() {
    m_impl->devices.clear();
    m_placeKnown = false;
}

const CCScreenPlace& CCX11DeviceReports::screenPlace() {
    if (m_placeKnown) return m_place;
    m_placeKnown = true;
    Impl& impl = *m_impl;
    ErrorTrap trap(impl.display);
    const ::Window root = DefaultRootWindow(impl.display);
    int x = 0, y = 0;
    ::Window child = 0;
    if (XTranslateCoordinates(impl.display, impl.window, root, 0, 0, &x, &y, &child)) {
        m_place.originX = x;
        m_place.originY = y;
    }
    ::Window rootOfRoot = 0;
    int rootX = 0, rootY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (XGetGeometry(impl.display, root, &rootOfRoot, &rootX, &rootY, &width, &height, &border, &depth)) {
        m_place.width = static_cast<int>(width);
        m_place.height = static_cast<int>(height);
    }
    return m_place;
}

} // namespace kvengine
