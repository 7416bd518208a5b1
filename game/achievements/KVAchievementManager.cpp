/*
 * Keeps the list of achievements still pending in a run. The constructor sizes the list for
 * kAchievementCount, fills it through createAchievements, then subscribes onSaveStats to
 * EVENT_SAVE_STATS. Each achievement enters the list through adopt, and only if its init succeeds.
 * remove counts one completion each time the list actually shrinks. cleanupBeforeDelete drops the
 * subscription and the list; onSaveStats ignores its notification.
 */
#include "game/achievements/KVAchievementManager.h"

#include <new>
#include <string>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/achievements/KVAchievement.h"
#include "game/achievements/KVAchievementKinds.h"
#include "game/achievements/KVMissionAchievements.h"
#include "game/achievements/KVTrainingAchievements.h"
#include "game/app/KVGlobalNames.h"

using namespace kvengine;

// Capacity for kAchievementCount entries is reserved before createAchievements fills the list, and
// the observer is registered only once the list exists.
KVAchievementManager::KVAchievementManager() {
    m_achievements.adopt(new CCMutableArray<KVAchievement*>(kAchievementCount));
    createAchievements();
    CCNotificationCenter::getInstance()->addObserver(
        this, notification_selector(KVAchievementManager::onSaveStats), EVENT_SAVE_STATS);
}

void KVAchievementManager::cleanupBeforeDelete() {
    // existingInstance is used so that shutdown does not build a notification centre just to
    // unsubscribe from it.
    if (CCNotificationCenter* center = CCNotificationCenter::existingInstance()) center->removeObserver(this);
    m_achievements.reset();
    KVSingletonObject::cleanupBeforeDelete();
}

// A null from the nothrow allocation is skipped. The release below drops the creation reference
// whether or not init succeeded, so an achievement that fails init never enters the list.
void KVAchievementManager::adopt(KVAchievement* achievement) {
    if (achievement == nullptr) return;
    if (achievement->init()) m_achievements->addObject(achievement);
    achievement->release();
}

// Call order sets list order. With every init succeeding the list holds 22 entries, matching
// kAchievementCount; each failed init leaves it one shorter.
void KVAchievementManager::createAchievements() {
    adopt(new (std::nothrow) KVAchievementTheUntouchable());
    adopt(new (std::nothrow) KVAchievementTheUnforgiven());
    adopt(new (std::nothrow) KVAchievementTheWeird());
    adopt(new (std::nothrow) KVAchievementTheProud());
    adopt(new (std::nothrow) KVAchievementTheKinky());
    adopt(new (std::nothrow) KVAchievementCallMeIndie());
    adopt(new (std::nothrow) KVAchievementCallMeFlash());
    adopt(new (std::nothrow) KVAchievementCallMeBarlok());
    adopt(new (std::nothrow) KVAchievementKissMyKelvo());
    adopt(new (std::nothrow) KVAchievementKrabbyPatty());
    adopt(new (std::nothrow) KVAchievementSparringTheKelvo());
    adopt(new (std::nothrow) KVAchievementTolpeWasRight());
    adopt(new (std::nothrow) KVAchievementHolyKelvo());
    adopt(new (std::nothrow) KVAchievementPolePosition());
    adopt(new (std::nothrow) KVAchievementSeafoodPorridge());
    adopt(new (std::nothrow) KVAchievementDontRunNearThePool());
    adopt(new (std::nothrow) KVAchievementKungFuKelvo());
    adopt(new (std::nothrow) KVAchievementKelvoCalibur());
    adopt(new (std::nothrow) KVAchievementYodaIsMyFather());
    adopt(new (std::nothrow) KVAchievementLegendaryArmy());
    adopt(new (std::nothrow) KVAchievementLetsBounce());
    adopt(new (std::nothrow) KVAchievementSocialKelvo());
}

// Comparing the counts before and after means only a removal that took something out is tallied.
// With 22 pending, removing one of them leaves 21 and the completed count becomes 1; removing one
// not in the list leaves 21 and the tally unchanged.
void KVAchievementManager::remove(KVAchievement* achievement) {
    if (m_achievements == nullptr || achievement == nullptr) return;
    const unsigned before = m_achievements->count();
    m_achievements->removeObject(achievement);
    if (m_achievements->count() < before) ++m_completedCount;
}

void KVAchievementManager::onSaveStats(CCNotification* notification) {
    // Every achievement records itself as it completes; the end of a mission has nothing left to
    // write, and a tally in the log at every mission's end would be nothing to act on.
    (void)notification;
}
