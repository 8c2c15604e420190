#include "platform/FileDialogSize.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>

namespace {

// The size the dialog opens at: what its font needs, at least Qt's 800 x 500
// under a normal font, at most nine tenths of the screen's free area.
QSize Wanted(const QFileDialog& dialog) {
    const QFontMetrics fm = dialog.fontMetrics();
    const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 9 / 10 : QSize(800, 500);
    const QSize wanted(std::max(800, fm.averageCharWidth() * 120), std::max(500, fm.lineSpacing() * 28));
    return wanted.boundedTo(room);
}

int NameMinimum(const QTreeView& view) {
    // The icon beside the name, its margins and the text.
    return view.fontMetrics().averageCharWidth() * NameColumnChars + view.iconSize().width() + 16;
}

// Size, type and date as wide as their caption and the rows in sight; the
// name takes the rest, but never less than its minimum.
void Fit(QFileDialog& dialog, QTreeView& view) {
    QHeaderView* header = view.header();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    int others = 0;
    for (int column = 1; column < header->count(); ++column) {
        header->resizeSection(column, std::max(header->sectionSizeHint(column),
                                               static_cast<const QAbstractItemView&>(view).sizeHintForColumn(column)));
        if (!header->isSectionHidden(column)) others += header->sectionSize(column);
    }
    if (!dialog.isVisible()) return;  // the view's width is known once shown
    const int name = NameMinimum(view);
    const int lacking = others + name + view.verticalScrollBar()->sizeHint().width() - view.viewport()->width();
    if (lacking <= 0) return;
    // Grow the dialog as far as the screen allows; past that the name column
    // keeps its width and the list scrolls sideways.
    const QScreen* screen = dialog.screen();
    const int room = screen ? screen->availableGeometry().width() - dialog.frameGeometry().width() : 0;
    const int grow = std::clamp(room, 0, lacking);
    if (grow > 0) dialog.resize(dialog.width() + grow, dialog.height());
    if (grow < lacking) {
        header->setSectionResizeMode(0, QHeaderView::Interactive);
        header->resizeSection(0, name);
    }
}

// Fits the columns once the dialog is on screen: before, its size is not final.
class FitWhenShown final : public QObject {
public:
    FitWhenShown(QFileDialog& dialog, QTreeView& view) : QObject(&dialog), dialog_(dialog), view_(view) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            QMetaObject::invokeMethod(
                this, [this] { Fit(dialog_, view_); }, Qt::QueuedConnection);
        return false;
    }

private:
    QFileDialog& dialog_;
    QTreeView& view_;
};

}  // namespace

void OpenWide(QFileDialog& dialog) {
    dialog.resize(Wanted(dialog));
    // The detail view of Qt's own dialog; absent from a native one.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    view->header()->setStretchLastSection(false);
    Fit(dialog, *view);
    dialog.installEventFilter(new FitWhenShown(dialog, *view));
    // Again whenever a folder has been read.
    if (auto* model = qobject_cast<QFileSystemModel*>(view->model()))
        QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [&dialog, view] { Fit(dialog, *view); });
}
