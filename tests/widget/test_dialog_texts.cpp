// The standard dialogs speak Russian, while the confirmation and message boxes keep the
// button texts the program fixes for them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QTranslator>

#include "ui/Messages.h"
#include "ui/QtTranslations.h"

namespace {

// Installs the Russian Qt translator into the running application, then builds dialogs and reads
// their texts back. Qt's own button box and font dialog must come out in Russian, while a
// ConfirmationBox and a message box passed through keepButtonTexts must show their fixed English
// captions. The translator goes in first, so the dialogs are built under it.
TEST(DialogTexts, StandardDialogsAreRussianAndTheFixedButtonTextsStay) {
    QTranslator* translator = mrl::ui::installQtTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "Qt's Russian translation was not found";

    QDialogButtonBox standard(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(standard.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    QFontDialog fontDialog;
    EXPECT_EQ(fontDialog.windowTitle(), QStringLiteral("Выбор шрифта"));

    mrl::ui::ConfirmationBox confirmation(nullptr, QStringLiteral("?"),
                                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(confirmation.windowTitle(), QStringLiteral("Confirm"));
    EXPECT_EQ(confirmation.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
    EXPECT_EQ(confirmation.button(QMessageBox::No)->text(), QStringLiteral("&No"));
    EXPECT_EQ(confirmation.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
    QMessageBox plain(QMessageBox::NoIcon, mrl::ui::kApplicationTitle, QStringLiteral("!"),
                      QMessageBox::Ok);
    mrl::ui::keepButtonTexts(plain);
    EXPECT_EQ(plain.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));

    // The application object outlives this test, so a translator left installed would carry
    // Russian texts into later tests of the same process.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

} // namespace
