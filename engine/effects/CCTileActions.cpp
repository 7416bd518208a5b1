/*
 * Implements grid actions that move, shrink, hide, lift or slide the tiles of the target's tiled
 * grid as functions of the progress t. Most updates read each tile's rest corners with restTile
 * into a 12-float array laid out as in the corner enum, change them and write them back with
 * storeTile, so changes never pile up between steps. Actions that need a random order draw it once
 * in startWithTarget through shuffledOrder and shuffleIntegers, from the engine's random source,
 * restarted when a seed other than -1 is given. Copies run the base copy and, for actions with
 * settings, rerun their init with the same values.
 */
#include "engine/effects/CCTileActions.h"

#include <cmath>

#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRandom.h"
#include "engine/base/CCRetained.h"
#include "engine/director/CCDirector.h"
#include "engine/effects/CCGrid3D.h"

namespace kvengine {

namespace {

constexpr float kTileActionsPi = 3.14159265358979323846f;

template <class T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// A size no grid can hold is refused (and logged) by initWithSize; the tile actions still run
// then, without a grid, moving nothing.
void initSizeOrRunWithoutGrid(CCGridAction* action, const ccGridSize& size, float duration) {
    // The refusal is only logged, so the callers' inits go on to store their settings and report
    // success.
    if (!action->initWithSize(size, duration))
        logDebugMessage("CCGridAction: the action runs without a grid");
}

// Offset in -range .. range - 1; a range of 0 or less has no offsets (and draws no numbers).
int jitter(int range) {
    if (range <= 0) return 0;
    // For range 4, next() % 8 gives 0..7 and subtracting 4 gives -4..3, so the upper bound is
    // range - 1.
    return CCRandom::next() % (2 * range) - range;
}

// The order 0..count-1 shuffled, after restarting the random source unless seed is -1.
std::vector<int> shuffledOrder(int seed, int count) {
    // Seeding before the shuffle gives the same order for the same seed and count each time the
    // action starts.
    if (seed != -1) CCRandom::seed(static_cast<unsigned>(seed));
    // A zero or negative count gives an empty order.
    std::vector<int> order(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        order[static_cast<std::size_t>(i)] = i;
    shuffleIntegers(order);
    return order;
}

// Corner layout of a tile: bottom-left, bottom-right, top-left, top-right, each x, y, z.
enum { BLx = 0, BLy, BLz, BRx, BRy, BRz, TLx, TLy, TLz, TRx, TRy, TRz };

} // namespace

void shuffleIntegers(std::vector<int>& values) {
    // The loop runs down to i = 0, where the swap is with itself, so exactly one number is drawn
    // per value and the draws stay in step with the seed.
    for (int i = static_cast<int>(values.size()) - 1; i >= 0; --i) {
        int j = CCRandom::next() % (i + 1);
        std::swap(values[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(j)]);
    }
}

// ---------------------------------------------------------------------------------------------
// Shaky and shattered

bool CCShakyTiles3D::initWithRange(int range, bool shakeZ, const ccGridSize& size, float duration) {
    // The base init checks the grid size; this init succeeds even when that is refused.
    initSizeOrRunWithoutGrid(this, size, duration);
    m_range = range;
    m_shakeZ = shakeZ;
    return true;
}

void CCShakyTiles3D::shakeAll() {
    for (int i = 0; i < m_gridSize.x; ++i) {
        for (int j = 0; j < m_gridSize.y; ++j) {
            float c[12];
            // Offsets are added to the rest corners each step, not to the last step's, so tiles
            // jitter around their rest place instead of drifting.
            restTile(i, j, c);
            // Each corner draws its own offset, so a tile is bent as well as moved: for range 4
            // one corner may shift by -4 and another by +3.
            for (int k : {BLx, BRx, TLx, TRx})
                c[k] += static_cast<float>(jitter(m_range));
            for (int k : {BLy, BRy, TLy, TRy})
                c[k] += static_cast<float>(jitter(m_range));
            // Depth is shaken only when asked; otherwise z keeps its rest value and fewer numbers
            // are drawn per tile.
            if (m_shakeZ)
                for (int k : {BLz, BRz, TLz, TRz})
                    c[k] += static_cast<float>(jitter(m_range));
            storeTile(i, j, c);
        }
    }
}

void CCShakyTiles3D::update(float) {
    shakeAll();
}

CCObject* CCShakyTiles3D::copyInto(CCCopyHolder* holder) {
    CCShakyTiles3D* copy = detail::copyObjectFor<CCShakyTiles3D>(holder);
    CCCopyHolder inner{copy};
    CCTiledGrid3DAction::copyInto(&inner);
    // The copy gets its range, flag, grid size and duration by rerunning the init with them.
    if (!copy->initWithRange(m_range, m_shakeZ, m_gridSize, getDuration()))
        logDebugMessage("CCShakyTiles3D: the copy refused its settings");
    return copy;
}

bool CCShatteredTiles3D::initWithRange(int range, bool shatterZ, const ccGridSize& size, float duration) {
    // Resetting m_once here means a copy, which calls this init, shatters again on its first
    // update.
    m_once = false;
    return CCShakyTiles3D::initWithRange(range, shatterZ, size, duration);
}

void CCShatteredTiles3D::update(float) {
    // After the first update nothing is stored again, so the grid keeps the shattered corners.
    if (m_once) return;
    shakeAll();
    m_once = true;
}

CCObject* CCShatteredTiles3D::copyInto(CCCopyHolder* holder) {
    CCShatteredTiles3D* copy = detail::copyObjectFor<CCShatteredTiles3D>(holder);
    CCCopyHolder inner{copy};
    CCTiledGrid3DAction::copyInto(&inner);
    if (!copy->initWithRange(m_range, m_shakeZ, m_gridSize, getDuration()))
        logDebugMessage("CCShatteredTiles3D: the copy refused its settings");
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Shuffle

bool CCShuffleTiles::initWithSeed(int seed, const ccGridSize& size, float duration) {
    initSizeOrRunWithoutGrid(this, size, duration);
    m_seed = seed;
    return true;
}

void CCShuffleTiles::startWithTarget(CCNode* target) {
    CCTiledGrid3DAction::startWithTarget(target);
    const int rows = m_gridSize.y;
    // count is columns times rows; a 4 x 3 grid gives an order holding 0..11.
    const int count = m_gridSize.x * rows;
    m_order = shuffledOrder(m_seed, count);
    m_tiles.assign(static_cast<std::size_t>(count > 0 ? count : 0), Tile{});
    for (int i = 0; i < m_gridSize.x; ++i) {
        for (int j = 0; j < rows; ++j) {
            // Tiles are indexed column by column, tile (i, j) at i * rows + j, and the shuffled
            // value there decodes the same way into a target column (value / rows) and row (value
            // % rows). With 3 rows, tile (1, 1) at index 4 drawing 7 heads to column 2, row 1, a
            // delta of (1, 0).
            const std::size_t index = static_cast<std::size_t>(i * rows + j);
            Tile& tile = m_tiles[index];
            tile.position = tile.startPosition = CCPoint(static_cast<float>(i), static_cast<float>(j));
            tile.deltaX = m_order[index] / rows - i;
            tile.deltaY = m_order[index] % rows - j;
        }
    }
}

void CCShuffleTiles::update(float t) {
    CCTiledGrid3D* grid = targetGrid();
    // Without a grid there is no step to scale by and nothing is moved.
    if (grid == nullptr) return;
    const CCPoint step = grid->getStep();
    const int rows = m_gridSize.y;
    for (int i = 0; i < m_gridSize.x; ++i) {
        for (int j = 0; j < rows; ++j) {
            // m_tiles must have been sized by startWithTarget for the same grid size.
            Tile& tile = m_tiles[static_cast<std::size_t>(i * rows + j)];
            // position is the part of the delta travelled, in tiles: at t = 1 the tile reaches its
            // target place.
            tile.position = CCPoint(tile.deltaX * t, tile.deltaY * t);
            float c[12];
            restTile(i, j, c);
            // Tile offsets become pixels through the grid step and are truncated toward zero, so
            // tiles move in whole pixels; half a tile of a 30-pixel step moves 15 pixels.
            const float dx = static_cast<float>(static_cast<int>(tile.position.x * step.x));
            const float dy = static_cast<float>(static_cast<int>(tile.position.y * step.y));
            for (int k : {BLx, BRx, TLx, TRx})
                c[k] += dx;
            for (int k : {BLy, BRy, TLy, TRy})
                c[k] += dy;
            storeTile(i, j, c);
        }
    }
}

CCObject* CCShuffleTiles::copyInto(CCCopyHolder* holder) {
    CCShuffleTiles* copy = detail::copyObjectFor<CCShuffleTiles>(holder);
    CCCopyHolder inner{copy};
    CCTiledGrid3DAction::copyInto(&inner);
    if (!copy->initWithSeed(m_seed, m_gridSize, getDuration()))
        logDebugMessage("CCShuffleTiles: the copy refused its settings");
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Fade-out tiles

CCFadeOutTRTiles* CCFadeOutTRTiles::createWithSizeDuration(const ccGridSize& size, float duration) {
    auto* action = new CCFadeOutTRTiles();
    // A refused size still yields an autoreleased action, which then has no grid to change.
    initSizeOrRunWithoutGrid(action, size, duration);
    return autoreleased(action);
}

float CCFadeOutTRTiles::testFunc(int x, int y, float t) {
    // n grows from 0 with t, and the sixth power sharpens the edge between hidden and full tiles.
    // On a 4 x 4 grid at t = 0.5, n is 4: tile (3, 3) gives 1.5 and stays full, tile (2, 1) gives
    // 0.75^6, about 0.18, and shrinks, and tile (0, 0) gives 0 and is hidden.
    const float n = m_gridSize.x * t + m_gridSize.y * t;
    // At t = 0 every tile is full, which also keeps the division from being by zero.
    if (n == 0.0f) return 1.0f;
    return std::pow((x + y) / n, 6.0f);
}

void CCFadeOutTRTiles::turnOnTile(int x, int y) {
    float c[12];
    restTile(x, y, c);
    // Storing the rest corners unchanged shows the tile at full size.
    storeTile(x, y, c);
}

void CCFadeOutTRTiles::turnOffTile(int x, int y) {
    const float zeros[12] = {};
    // All twelve coordinates at zero collapse the tile to a single point, hiding it.
    storeTile(x, y, zeros);
}

void CCFadeOutTRTiles::transformTile(int x, int y, float distance) {
    CCTiledGrid3D* grid = targetGrid();
    if (grid == nullptr) return;
    const CCPoint step = grid->getStep();
    float c[12];
    restTile(x, y, c);
    // Each corner moves towards the tile's centre by half a step times (1 - distance): with a
    // 32-pixel step and distance 0.5 the corners move 8 pixels each way and the tile becomes 16
    // pixels wide.
    const float sx = step.x / 2 * (1.0f - distance), sy = step.y / 2 * (1.0f - distance);
    c[BLx] += sx;
    c[BLy] += sy;
    c[BRx] -= sx;
    c[BRy] += sy;
    c[TLx] += sx;
    c[TLy] -= sy;
    c[TRx] -= sx;
    c[TRy] -= sy;
    storeTile(x, y, c);
}

void CCFadeOutTRTiles::update(float t) {
    for (int i = 0; i < m_gridSize.x; ++i) {
        for (int j = 0; j < m_gridSize.y; ++j) {
            const float distance = testFunc(i, j, t);
            // Only exactly zero hides a tile; every value of 1 or more shows it whole.
            if (distance == 0.0f)
                turnOffTile(i, j);
            else if (distance < 1.0f)
                transformTile(i, j, distance);
            else
                turnOnTile(i, j);
        }
    }
}

CCObject* CCFadeOutTRTiles::copyInto(CCCopyHolder* holder) {
    CCFadeOutTRTiles* copy = detail::copyObjectFor<CCFadeOutTRTiles>(holder);
    CCCopyHolder inner{copy};
    CCTiledGrid3DAction::copyInto(&inner);
    return copy;
}

CCFadeOutBLTiles* CCFadeOutBLTiles::createWithSizeDuration(const ccGridSize& size, float duration) {
    auto* action = new CCFadeOutBLTiles();
    initSizeOrRunWithoutGrid(action, size, duration);
    return autoreleased(action);
}

float CCFadeOutBLTiles::testFunc(int x, int y, float t) {
    // Tile (0, 0) would divide by zero and is always shown whole.
    if (x + y == 0) return 1.0f;
    // The numerator falls from the grid's width plus height to 0 as t reaches 1, so far tiles
    // vanish first: on a 4 x 4 grid at t = 0.5 tile (1, 1) gives 2 (full) and tile (3, 3) about
    // 0.09 (shrunk); at t = 1 all other tiles give 0.
    return std::pow((m_gridSize.x * (1.0f - t) + m_gridSize.y * (1.0f - t)) / static_cast<float>(x + y),
                    6.0f);
}

CCObject* CCFadeOutBLTiles::copyInto(CCCopyHolder* holder) {
    CCFadeOutBLTiles* copy = detail::copyObjectFor<CCFadeOutBLTiles>(holder);
    CCCopyHolder inner{copy};
    CCFadeOutTRTiles::copyInto(&inner);
    return copy;
}

CCFadeOutUpTiles* CCFadeOutUpTiles::createWithSizeDuration(const ccGridSize& size, float duration) {
    auto* action = new CCFadeOutUpTiles();
    initSizeOrRunWithoutGrid(action, size, duration);
    return autoreleased(action);
}

float CCFadeOutUpTiles::testFunc(int, int y, float t) {
    // Only the row counts, so whole rows change together, the lowest row hidden first.
    const float n = m_gridSize.y * t;
    if (n == 0.0f) return 1.0f;
    return std::pow(y / n, 6.0f);
}

void CCFadeOutUpTiles::transformTile(int x, int y, float distance) {
    CCTiledGrid3D* grid = targetGrid();
    if (grid == nullptr) return;
    float c[12];
    restTile(x, y, c);
    // Only y moves, so the tile flattens towards its middle row of pixels while keeping its width.
    const float sy = grid->getStep().y / 2 * (1.0f - distance);
    c[BLy] += sy;
    c[BRy] += sy;
    c[TLy] -= sy;
    c[TRy] -= sy;
    storeTile(x, y, c);
}

CCObject* CCFadeOutUpTiles::copyInto(CCCopyHolder* holder) {
    CCFadeOutUpTiles* copy = detail::copyObjectFor<CCFadeOutUpTiles>(holder);
    CCCopyHolder inner{copy};
    CCFadeOutTRTiles::copyInto(&inner);
    return copy;
}

CCFadeOutDownTiles* CCFadeOutDownTiles::createWithSizeDuration(const ccGridSize& size, float duration) {
    auto* action = new CCFadeOutDownTiles();
    initSizeOrRunWithoutGrid(action, size, duration);
    return autoreleased(action);
}

float CCFadeOutDownTiles::testFunc(int, int y, float t) {
    // Row 0 would divide by zero and is always shown whole; the numerator falls to 0 at t = 1, so
    // higher rows vanish first.
    if (y == 0) return 1.0f;
    return std::pow(m_gridSize.y * (1.0f - t) / static_cast<float>(y), 6.0f);
}

CCObject* CCFadeOutDownTiles::copyInto(CCCopyHolder* holder) {
    CCFadeOutDownTiles* copy = detail::copyObjectFor<CCFadeOutDownTiles>(holder);
    CCCopyHolder inner{copy};
    // The fade actions keep no settings of their own, so copying goes only through their base
    // classes.
    CCFadeOutUpTiles::copyInto(&inner);
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Turn off

CCTurnOffTiles* CCTurnOffTiles::createWithSizeDuration(const ccGridSize& size, float duration) {
    // Creates the action through ccCreate with seed -1, so its shuffle continues the random
    // sequence.
    return ccCreate<CCTurnOffTiles>(&CCTurnOffTiles::initWithSeed, -1, size, duration);
}

bool CCTurnOffTiles::initWithSeed(int seed, const ccGridSize& size, float duration) {
    initSizeOrRunWithoutGrid(this, size, duration);
    m_seed = seed;
    return true;
}

void CCTurnOffTiles::startWithTarget(CCNode* target) {
    CCTiledGrid3DAction::startWithTarget(target);
    // The order is drawn once per start; each update only reads it.
    m_order = shuffledOrder(m_seed, m_gridSize.x * m_gridSize.y);
}

void CCTurnOffTiles::update(float t) {
    const int count = static_cast<int>(m_order.size());
    const int rows = m_gridSize.y;
    // A grid without rows has no cells, and the decoding below divides by rows.
    if (rows <= 0) return;
    // off counts the tiles of the order that are hidden, truncated: with 16 tiles at t = 0.5 the
    // first 8 entries are off; all 16 are off only at t = 1.
    const int off = static_cast<int>(t * count);
    for (int k = 0; k < count; ++k) {
        const int cell = m_order[static_cast<std::size_t>(k)];
        // Cells decode column by column as in the shuffle: with 3 rows, cell 7 is column 2, row 1.
        const int x = cell / rows, y = cell % rows;
        // Hidden tiles keep these zeroed corners, collapsing them to a point.
        float c[12] = {};
        if (k >= off) restTile(x, y, c);
        storeTile(x, y, c);
    }
}

CCObject* CCTurnOffTiles::copyInto(CCCopyHolder* holder) {
    CCTurnOffTiles* copy = detail::copyObjectFor<CCTurnOffTiles>(holder);
    CCCopyHolder inner{copy};
    CCTiledGrid3DAction::copyInto(&inner);
    if (!copy->initWithSeed(m_seed, m_gridSize, getDuration()))
        logDebugMessage("CCTurnOffTiles: the copy refused its settings");
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Waves and jumps

bool CCWavesTiles3D::initWithWaves(int waves, float amplitude, const ccGridSize& size, float duration) {
    initSizeOrRunWithoutGrid(this, size, duration);
    m_waves = waves;
    m_amplitude = amplitude;
    m_amplitudeRate = 1.0f;
    return true;
}

void CCWavesTiles3D::update(float t) {
    for (int i = 0; i < m_gridSize.x; ++i) {
        for (int j = 0; j < m_gridSize.y; ++j) {
            float c[12];
            restTile(i, j, c);
            // The phase grows by 0.01 per pixel of the bottom-left corner's x + y, so tiles on one
            // diagonal share a height; over the duration the wave runs m_waves full cycles.
            const float z = std::sin(t * kTileActionsPi * m_waves * 2 + (c[BLx] + c[BLy]) * 0.01f) *
                            m_amplitude * m_amplitudeRate;
            // Depth is set, not added, so all four corners sit at the same height in place of
            // their rest z.
            c[BLz] = c[BRz] = c[TLz] = c[TRz] = z;
            storeTile(i, j, c);
        }
    }
}

CCObject* CCWavesTiles3D::copyInto(CCCopyHolder* holder) {
    CCWavesTiles3D* copy = detail::copyObjectFor<CCWavesTiles3D>(holder);
    CCCopyHolder inner{copy};
    CCTiledGrid3DAction::copyInto(&inner);
    if (!copy->initWithWaves(m_waves, m_amplitude, m_gridSize, getDuration()))
        logDebugMessage("CCWavesTiles3D: the copy refused its settings");
    // The init resets the amplitude rate to 1, so the original's rate is copied after it.
    copy->m_amplitudeRate = m_amplitudeRate;
    return copy;
}

bool CCJumpTiles3D::initWithJumps(int jumps, float amplitude, const ccGridSize& size, float duration) {
    initSizeOrRunWithoutGrid(this, size, duration);
    m_jumps = jumps;
    m_amplitude = amplitude;
    m_amplitudeRate = 1.0f;
    return true;
}

void CCJumpTiles3D::update(float t) {
    // Both heights depend only on t, so they are worked out once per update rather than per tile.
    const float s1 = std::sin(kTileActionsPi * t * m_jumps * 2) * m_amplitude * m_amplitudeRate;
    // Adding pi puts s2 half a cycle behind s1, so s2 equals -s1 and neighbouring tiles move
    // opposite ways.
    const float s2 = std::sin(kTileActionsPi * (t * m_jumps * 2 + 1)) * m_amplitude * m_amplitudeRate;
    for (int i = 0; i < m_gridSize.x; ++i) {
        for (int j = 0; j < m_gridSize.y; ++j) {
            float c[12];
            restTile(i, j, c);
            // Tiles with even i + j take s1 and odd ones s2, a checkerboard.
            const float dz = (i + j) % 2 == 0 ? s1 : s2;
            for (int k : {BLz, BRz, TLz, TRz})
                c[k] += dz;
            storeTile(i, j, c);
        }
    }
}

CCObject* CCJumpTiles3D::copyInto(CCCopyHolder* holder) {
    CCJumpTiles3D* copy = detail::copyObjectFor<CCJumpTiles3D>(holder);
    CCCopyHolder inner{copy};
    CCTiledGrid3DAction::copyInto(&inner);
    if (!copy->initWithJumps(m_jumps, m_amplitude, m_gridSize, getDuration()))
        logDebugMessage("CCJumpTiles3D: the copy refused its settings");
    copy->m_amplitudeRate = m_amplitudeRate;
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Split rows and columns

CCSplitRows* CCSplitRows::createWithRowsDuration(int rows, float duration) {
    auto* action = new CCSplitRows();
    // The action is returned even when the grid is refused; it then has nothing to move.
    if (!action->initWithRows(rows, duration)) logDebugMessage("CCSplitRows: the action runs without a grid");
    return autoreleased(action);
}

bool CCSplitRows::initWithRows(int rows, float duration) {
    m_rows = rows;
    ccGridSize size;
    // A single column, so each of the rows tiles spans the whole width.
    size.x = 1;
    size.y = rows;
    // Unlike the other inits, the result here is whether the grid took the size.
    return initWithSize(size, duration);
}

void CCSplitRows::startWithTarget(CCNode* target) {
    CCTiledGrid3DAction::startWithTarget(target);
    // The window size is read at start, so the distance moved follows the window as it was then.
    m_winSize = CCDirector::getInstance()->getWinSizeInPixels();
}

void CCSplitRows::update(float t) {
    for (int j = 0; j < m_gridSize.y; ++j) {
        float c[12];
        restTile(0, j, c);
        // Even rows move left and odd ones right, by t times the window width: at t = 1 each row
        // has moved a whole window width sideways.
        const float direction = j % 2 == 0 ? -1.0f : 1.0f;
        for (int k : {BLx, BRx, TLx, TRx})
            c[k] += direction * m_winSize.width * t;
        storeTile(0, j, c);
    }
}

CCObject* CCSplitRows::copyInto(CCCopyHolder* holder) {
    CCSplitRows* copy = detail::copyObjectFor<CCSplitRows>(holder);
    CCCopyHolder inner{copy};
    CCTiledGrid3DAction::copyInto(&inner);
    if (!copy->initWithRows(m_rows, getDuration()))
        logDebugMessage("CCSplitRows: the copy refused its settings");
    return copy;
}

CCSplitCols* CCSplitCols::createWithColumnsDuration(int columns, float duration) {
    auto* action = new CCSplitCols();
    if (!action->initWithColumns(columns, duration))
        logDebugMessage("CCSplitCols: the action runs without a grid");
    return autoreleased(action);
}

bool CCSplitCols::initWithColumns(int columns, float duration) {
    m_columns = columns;
    ccGridSize size;
    // A single row, so each of the columns tiles spans the whole height.
    size.x = columns;
    size.y = 1;
    return initWithSize(size, duration);
}

void CCSplitCols::startWithTarget(CCNode* target) {
    CCTiledGrid3DAction::startWithTarget(target);
    m_winSize = CCDirector::getInstance()->getWinSizeInPixels();
}

void CCSplitCols::update(float t) {
    for (int i = 0; i < m_gridSize.x; ++i) {
        float c[12];
        restTile(i, 0, c);
        // Even columns move down and odd ones up, by t times the window height.
        const float direction = i % 2 == 0 ? -1.0f : 1.0f;
        for (int k : {BLy, BRy, TLy, TRy})
            c[k] += direction * m_winSize.height * t;
        storeTile(i, 0, c);
    }
}

CCObject* CCSplitCols::copyInto(CCCopyHolder* holder) {
    CCSplitCols* copy = detail::copyObjectFor<CCSplitCols>(holder);
    CCCopyHolder inner{copy};
    CCTiledGrid3DAction::copyInto(&inner);
    if (!copy->initWithColumns(m_columns, getDuration()))
        logDebugMessage("CCSplitCols: the copy refused its settings");
    return copy;
}

} // namespace kvengine
