#pragma once

#include "kavrin/data/cataloguetables.h"
#include "kavrin/search/gui/fmmenu.h"

#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <memory>

// The set-up the widget benchmarks share.
namespace kavrin::benchsupport {

// The full demo catalogue's table files in a private temporary folder, removed with the object.
class DemoCatalogueFolder {
public:
    DemoCatalogueFolder(); // throws when the folder cannot be made
    const std::filesystem::path& path() const { return m_path; }
    QString qpath() const { return m_folder.path(); }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    std::filesystem::path m_path;
};

// The search screen over the tables with every market checked (market number 0 checks the all
// entry), shown, with the hooks a benchmark needs.
std::unique_ptr<search::TFmMenu>
makeSearchScreen(data::CatalogueTables& tables, int language, std::function<void()> printResults = {},
                 std::function<void(const QString&)> openTechnicalSheet = {});

// A benchmark's fixture, built on first use (a filtered run builds only what it uses) and freed
// with reset() while the application object still exists.
template <class T> class Lazy {
public:
    T& operator*() {
        if (!m_object)
            m_object = std::make_unique<T>();
        return *m_object;
    }
    T* operator->() { return &**this; }
    void reset() { m_object.reset(); }

private:
    std::unique_ptr<T> m_object;
};

// A benchmark main() with widgets: the offscreen platform unless QT_QPA_PLATFORM says otherwise,
// the application object, `setUp`, the benchmarks run, then `tearDown` (to free widgets and
// folders while the application still exists).
int runWidgetBenchmarks(int argc, char** argv, const std::function<void()>& setUp,
                        const std::function<void()>& tearDown);

} // namespace kavrin::benchsupport
