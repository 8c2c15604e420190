#include "platform/FileDialogSize.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

void OpenWide(QFileDialog& dialog) {
    dialog.resize(800, 500);
    // The detail view of Qt's own dialog; absent from a native one.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // Size, type and date as wide as their caption and the rows in sight,
    // again whenever a folder has been read; the name takes the rest.
    const auto fit = [view, header] {
        for (int column = 1; column < header->count(); ++column)
            header->resizeSection(column,
                                  std::max(header->sectionSizeHint(column),
                                           static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column)));
    };
    fit();
    if (auto* model = qobject_cast<QFileSystemModel*>(view->model()))
        QObject::connect(model, &QFileSystemModel::directoryLoaded, view, fit);
}
