// The add-pictures dialog "Добавление файлов...": every photo of the photo folder that the
// editor list does not hold yet, with thumbnails and a preview; the selected ones are
// appended to the editor list with empty captions.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QListView;
class QPushButton;
class QStringListModel;
class QFrame;
class TfrmOptions;
namespace mrl {
class FittedPicture;
} // namespace mrl

class TfrmAddPic : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAddPic(QWidget* parent = nullptr);

    // The editor whose list the dialog fills against and appends to; set before opening.
    TfrmOptions* frmOptions = nullptr;

    // The offered photo paths, in list order.
    QStringList photos() const;

    // Event handlers.
    void FormActivate();
    void lbxPhotosClick();
    void btnAddClick();
    void btnCancelClick();
    void chxExtSelClick();

    QListView* lbxPhotos = nullptr;
    QFrame* pnlPhoto = nullptr;
    mrl::FittedPicture* imgPhoto = nullptr;
    QLabel* glLabel1 = nullptr;
    QLabel* lblSize = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnCancel = nullptr;
    QCheckBox* chxExtSel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void connectHandlers();
    void centreOnScreen();
    void applySelectionMode();
    void storeSelectionMode();

    QStringListModel* photos_ = nullptr;
};
