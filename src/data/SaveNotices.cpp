/*
 * Holds notices for the player in one first-in, first-out queue. Post appends, Take removes from
 * the front, and both the moved-aside report and the store's failure observer feed the queue
 * through Post. Nothing here displays a notice; it waits until a caller takes it.
 */
#include "data/SaveNotices.h"

#include <deque>
#include <utility>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace torvalo {
namespace {

// A function-local static is built on the first call, so posting works even during another file's
// static initialisation.
std::deque<SaveNotices::Notice>& Queue() {
    static std::deque<SaveNotices::Notice> queue;
    return queue;
}

}  // namespace

void SaveNotices::Post(std::string title, std::string message) {
    Queue().push_back({std::move(title), std::move(message)});
}

std::optional<SaveNotices::Notice> SaveNotices::Take() {
    if (Queue().empty()) return std::nullopt;
    Notice notice = std::move(Queue().front());
    Queue().pop_front();
    return notice;
}

bool SaveNotices::HasPending() { return !Queue().empty(); }

void SaveNotices::Clear() { Queue().clear(); }

void SaveNotices::ReportMovedAside(const std::filesystem::path& path) {
    if (path.empty()) return;
    Post("Save Damaged", "Your saved progress could not be read, so a new game has started. The damaged save is kept as " +
                             path.string());
}

void SaveNotices::WatchStore() {
    platform::Prefs::SetFailureObserver([](const std::string& reason) {
        Post("Progress Not Saved", "Progress could not be saved: " + reason);
    });
}

}  // namespace torvalo
