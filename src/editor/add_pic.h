// The add-pictures dialog "Добавление файлов...": every photo of the photo folder that the
// album does not hold yet, with thumbnails and a preview; the caller gets the selected ones.
#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QListView;
class QPushButton;
class QStringListModel;
class QFrame;
namespace mrl {
class FittedPicture;
} // namespace mrl

class TfrmAddPic : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAddPic(QWidget* parent = nullptr);

    // Opens the dialog modally, offering the photos that the album items `albumItems` do not
    // name. Returns the photos chosen with the add button, in list order; none when the dialog
    // is cancelled or closed.
    QStringList choosePhotos(const QStringList& albumItems);

    // The album items the next filling leaves out.
    void setAlbumItems(const QStringList& albumItems);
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
    QStringList albumItems_;
    QStringList chosen_; // what the add button took at the latest opening
};
