/*
 * A growable, malloc-backed array of CCObject pointers, each holding one reference. newArrayData
 * allocates the header and a first item block. Appends and inserts retain, and removals release.
 * The capacity is raised only by doubling through realloc. appendArrayDataObject needs room
 * already there, while the resize variant and insert call ensureArrayDataCapacity first.
 * freeArrayData releases every object before freeing both blocks.
 */
#include "engine/base/CCArrayData.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/CCLog.h"
#include "engine/base/CCObject.h"

namespace kvengine {

namespace {
// The not-found index returned by indexOfArrayDataObject; callers compare against it and never use
// it as an index.
constexpr unsigned kArrayDataNotFound = 0xFFFFFFFFu;

bool growTo(CCArrayData* data, unsigned capacity) {
    // On failure realloc leaves the old block in place, so items and capacity stay valid and
    // unchanged.
    void* items = std::realloc(data->items, sizeof(CCObject*) * capacity);
    if (items == nullptr) {
        logDebugMessage("CCArrayData: out of memory growing to %u items", capacity);
        return false;
    }
    data->items = static_cast<CCObject**>(items);
    data->capacity = capacity;
    return true;
}
} // namespace

CCArrayData* newArrayData(unsigned capacity) {
    // A capacity of zero is raised to 1, because doubling zero would stay zero and
    // ensureArrayDataCapacity would loop forever.
    if (capacity == 0) capacity = 1;
    auto* data = static_cast<CCArrayData*>(std::malloc(sizeof(CCArrayData)));
    if (data == nullptr) {
        logDebugMessage("CCArrayData: out of memory");
        return nullptr;
    }
    data->count = 0;
    data->capacity = 0;
    data->items = nullptr;
    // The header alone is freed here, since items is still null.
    if (!growTo(data, capacity)) {
        std::free(data);
        return nullptr;
    }
    return data;
}

void freeArrayData(CCArrayData* data) {
    if (data == nullptr) return;
    // Objects are released before the block holding their pointers is freed.
    removeAllArrayDataObjects(data);
    std::free(data->items);
    std::free(data);
}

bool doubleArrayDataCapacity(CCArrayData* data) {
    // Doubling anything above 0x7FFFFFFF overflows unsigned: 0x80000000 × 2 wraps to 0. The
    // largest that may double is 0x7FFFFFFF, giving 0xFFFFFFFE.
    if (data->capacity > 0x7FFFFFFFu) {
        logDebugMessage("CCArrayData: capacity limit reached");
        return false;
    }
    return growTo(data, data->capacity * 2);
}

bool ensureArrayDataCapacity(CCArrayData* data) {
    // Grows until one more item fits: count 8 with capacity 8 doubles once, to 16.
    while (data->capacity < data->count + 1)
        if (!doubleArrayDataCapacity(data)) return false;
    return true;
}

void appendArrayDataObject(CCArrayData* data, CCObject* object) {
    // A null object is ignored without a log line.
    if (object == nullptr) return;
    if (data->count >= data->capacity) {
        logDebugMessage("CCArrayData: append without room (%u items)", data->count);
        return;
    }
    object->retain();
    data->items[data->count++] = object;
}

void appendArrayDataObjectWithResize(CCArrayData* data, CCObject* object) {
    if (object == nullptr || !ensureArrayDataCapacity(data)) return;
    appendArrayDataObject(data, object);
}

void insertArrayDataObjectAtIndex(CCArrayData* data, CCObject* object, unsigned index) {
    if (object == nullptr || !ensureArrayDataCapacity(data)) return;
    // An index past the end is clamped, so the insert becomes an append.
    if (index > data->count) {
        logDebugMessage("CCArrayData: insert index %u past count %u, appended", index, data->count);
        index = data->count;
    }
    // Shifts the count − index pointers above the slot up by one; at index == count nothing moves.
    std::memmove(data->items + index + 1, data->items + index, sizeof(CCObject*) * (data->count - index));
    object->retain();
    data->items[index] = object;
    ++data->count;
}

unsigned indexOfArrayDataObject(const CCArrayData* data, const CCObject* object) {
    for (unsigned i = 0; i < data->count; ++i)
        if (data->items[i] == object) return i;
    return kArrayDataNotFound;
}

bool arrayDataContainsObject(const CCArrayData* data, const CCObject* object) {
    return indexOfArrayDataObject(data, object) != kArrayDataNotFound;
}

void removeArrayDataObjectAtIndex(CCArrayData* data, unsigned index) {
    if (index >= data->count) {
        logDebugMessage("CCArrayData: remove index %u out of range (%u items)", index, data->count);
        return;
    }
    CCObject* object = data->items[index];
    --data->count;
    // With 5 items and index 1, count drops to 4 and the three pointers in slots 2..4 move to
    // slots 1..3.
    std::memmove(data->items + index, data->items + index + 1, sizeof(CCObject*) * (data->count - index));
    // Released after the gap is closed: the object's destructor may look at this array.
    object->release();
}

void removeObjectFromArrayData(CCArrayData* data, CCObject* object) {
    unsigned index = indexOfArrayDataObject(data, object);
    // Only the first occurrence is removed; further duplicates of the same pointer stay.
    if (index != kArrayDataNotFound) removeArrayDataObjectAtIndex(data, index);
}

void removeAllArrayDataObjects(CCArrayData* data) {
    while (data->count > 0) {
        // Released from last to first, with count lowered before each release, so a destructor
        // sees an array that already lacks the object.
        CCObject* object = data->items[--data->count];
        object->release();
    }
}

} // namespace kvengine
