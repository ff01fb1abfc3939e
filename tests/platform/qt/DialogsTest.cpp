// Message boxes built from requests, and the file dialog's filters.
#include "platform/qt/Dialogs.h"

#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DialogsTest, messageBox_hasTheTextIconButtonsAndDefaultOfTheRequest)
{
    rt::MessageRequest request;
    request.text = "An error was experienced changing this record.|Do you want to try to save again?";
    request.caption = "Record Update Error";
    request.icon = rt::ICON::Exclamation;
    request.buttons = rt::BUTTON::Yes | rt::BUTTON::No | rt::BUTTON::Cancel;
    request.defaultButton = rt::BUTTON::No;
    std::unique_ptr<QMessageBox> box(rt::qt::CreateMessageBox(request, nullptr));
    EXPECT_EQ(box->text(), "An error was experienced changing this record.\nDo you want to try to save again?");
    EXPECT_EQ(box->windowTitle(), "Record Update Error");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    EXPECT_EQ(rt::qt::MessageAnswer(box->button(QMessageBox::Yes)), rt::BUTTON::Yes);
    EXPECT_EQ(rt::qt::MessageAnswer(box->button(QMessageBox::Cancel)), rt::BUTTON::Cancel);
    EXPECT_EQ(rt::qt::MessageAnswer(nullptr), 0);
}

TEST(DialogsTest, messageIcons_mapToQtsIcons)
{
    const std::pair<int, QMessageBox::Icon> rows[] = {
        {rt::ICON::None, QMessageBox::NoIcon},         {rt::ICON::Information, QMessageBox::Information},
        {rt::ICON::Exclamation, QMessageBox::Warning}, {rt::ICON::Question, QMessageBox::Question},
        {rt::ICON::Hand, QMessageBox::Critical},
    };
    for (const auto& [icon, expected] : rows) {
        rt::MessageRequest request;
        request.icon = icon;
        std::unique_ptr<QMessageBox> box(rt::qt::CreateMessageBox(request, nullptr));
        EXPECT_EQ(box->icon(), expected) << icon;
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok) << "a request without buttons offers Ok";
    }
}

TEST(DialogsTest, unansweredBox_answersCancelWhenOffered_elseItsDefault)
{
    rt::MessageRequest request;
    request.buttons = rt::BUTTON::Yes | rt::BUTTON::Cancel;
    request.defaultButton = rt::BUTTON::Yes;
    EXPECT_EQ(rt::qt::UnansweredMessage(request), rt::BUTTON::Cancel);
    request.buttons = rt::BUTTON::Abort | rt::BUTTON::Ignore;
    request.defaultButton = rt::BUTTON::Ignore;
    EXPECT_EQ(rt::qt::UnansweredMessage(request), rt::BUTTON::Ignore);
    request.defaultButton = 0;
    EXPECT_EQ(rt::qt::UnansweredMessage(request), rt::BUTTON::Abort);
}

TEST(DialogsTest, fileFilters_showEveryFileForStarDotStar)
{
    EXPECT_EQ(rt::qt::FileDialogFilters({{"All Files", "*.*"}}), QStringList{"All Files (*)"});
    EXPECT_EQ(rt::qt::FileDialogFilters({{"Documents", "*.txt;*.rtf"}, {"", "*.hlp"}}),
              QStringList({"Documents (*.txt *.rtf)", "*.hlp (*.hlp)"}));
    EXPECT_EQ(rt::qt::FileDialogFilters({}), QStringList{"All Files (*)"});
    EXPECT_EQ(rt::qt::FileDialogFilters({{"Nothing", ""}}), QStringList{"Nothing (*)"});
}

TEST(DialogsTest, barsInMessages_startNewLines)
{
    EXPECT_EQ(rt::qt::MessageText("one|two||four"), "one\ntwo\n\nfour");
    EXPECT_EQ(rt::qt::MessageText("Gr\xC3\xBC\xC3\x9F"
                                  "e"),
              QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                "e"));
}

} // namespace
