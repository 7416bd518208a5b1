/*
 * Holds the name, object and user information handed to notification observers.
 */
#include "engine/base/CCNotification.h"

namespace kvengine {

CCNotification::CCNotification(CCString* name, CCObject* object, CCObject* userInfo)
    : m_name(name), m_object(object), m_userInfo(userInfo) {}

} // namespace kvengine
