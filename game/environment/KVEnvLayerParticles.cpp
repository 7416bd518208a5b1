/*
 * Builds a snow particle system from the layer dictionary. It checks the required keys, bounds the
 * count and lifetime, makes the system with storage for that count, places it along the bottom of
 * the visible rectangle with upward gravity, and gives it a picture from the fixed environment
 * folder. Later zoom steps grow its start size through updateLayer, and cleanupBeforeDelete drops
 * the retained system before the base cleanup.
 */
#include "game/environment/KVEnvLayerParticles.h"

#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/effects/CCParticleExamples.h"
#include "engine/textures/CCTextureCache.h"

using namespace kvengine;

namespace {
const char* const kRequiredKeys[] = {
    "total_particles", "lifetime", "lifetime_variance", "size", "size_variance",
    "angle",           "speed",    "speed_variance"};
const char* const kPictureFolder = "Environment/hawaii/";
// More would only cost fill: the system's storage is made once at this size.
constexpr int kMaxParticles = 2000;
} // namespace

bool KVEnvLayerParticles::initWithDictionary(kvdata::Dict* dictionary) {
    if (!KVEnvLayer::initWithDictionary(dictionary)) return false;
    m_kind = kParticles;
    // Checked in order; only the first missing key is logged.
    for (const char* key : kRequiredKeys) {
        if (!kvdata::hasKey(dictionary, key)) {
            logProblem(std::string("no \"") + key + "\"");
            return false;
        }
    }
    const int total = kvdata::intAt(dictionary, "total_particles");
    const float life = kvdata::floatAt(dictionary, "lifetime");
    // A null m_name fails here as well, since the picture path is built from it.
    if (total <= 0 || total > kMaxParticles || !(life > 0.0f) || m_name == nullptr) {
        logProblem("needs a name, 1 to " + std::to_string(kMaxParticles) +
                   " particles and a lifetime above 0");
        return false;
    }
    auto* system = new CCParticleSnow();
    if (!system->initWithTotalParticles(static_cast<unsigned>(total))) {
        // The system released itself.
        logProblem("no memory for the particles");
        return false;
    }
    m_particles.adopt(system);
    setNode(system);
    // Born along the bottom of all the window shows.
    const CCRect shown = CCDirector::getInstance()->getVisibleRect();
    system->setScale(1.0f);
    system->setPosition(shown.origin);
    // There is no vertical variance, so every particle is born at the height of the window's
    // bottom edge.
    system->setPosVar(CCPoint(shown.size.width, 0));
    system->setLife(life);
    system->setLifeVar(kvdata::floatAt(dictionary, "lifetime_variance"));
    system->setStartSize(kvdata::floatAt(dictionary, "size"));
    system->setStartSizeVar(kvdata::floatAt(dictionary, "size_variance"));
    // Positive y gravity makes the particles speed up as they rise.
    system->setGravity(CCPoint(0, 10));
    system->setAngle(kvdata::floatAt(dictionary, "angle"));
    if (kvdata::hasKey(dictionary, "angle_variance"))
        system->setAngleVar(kvdata::floatAt(dictionary, "angle_variance"));
    system->setSpeed(kvdata::floatAt(dictionary, "speed"));
    system->setSpeedVar(kvdata::floatAt(dictionary, "speed_variance"));
    // Example: 200 particles with a lifetime of 4 give 50 per second, which keeps about the full
    // count alive.
    system->setEmissionRate(static_cast<float>(total) / life);

    // A new string: the one read belongs to the environment file's tree.
    const std::string picture = kPictureFolder + m_name->text;
    m_name.adopt(new CCString(picture));
    // The texture is loaded between useLayerPixelFormat and applySetupTexturePixelFormat, the same
    // bracket KVEnvLayerSprite puts around its picture load.
    useLayerPixelFormat();
    CCTexture2D* texture = CCTextureCache::getInstance()->addImage(picture.c_str());
    applySetupTexturePixelFormat();
    // A missing picture is logged, but the layer still loads without a texture.
    if (texture != nullptr)
        system->setTexture(texture);
    else
        logProblem("no particle picture");
    applyBlending(system);
    return true;
}

void KVEnvLayerParticles::updateLayer(float zoomStep) {
    // Example: start size 10 and step 0.2 give 11; a negative step shrinks the particles.
    if (m_particles != nullptr)
        m_particles->setStartSize(m_particles->getStartSize() + kGrowthPerZoomStep * zoomStep);
}

void KVEnvLayerParticles::cleanupBeforeDelete() {
    // The layer's own reference to the system is dropped before the base cleanup runs.
    m_particles.reset();
    KVEnvLayer::cleanupBeforeDelete();
}
