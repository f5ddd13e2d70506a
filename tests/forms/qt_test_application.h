// The Qt application of a widget test run, on the offscreen platform unless QT_QPA_PLATFORM
// names another, with the Fusion style that shows the palette colours: made before the first
// test and destroyed after the last, before the program's exit handlers run. The run has a
// home folder of its own, so that what Qt keeps for the user (the file dialogs' QtProject.conf)
// never reaches the user's settings.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

class QtTestApplication : public ::testing::Environment {
  public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        ASSERT_TRUE(home_.isValid());
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
        app_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication::setStyle("Fusion");
    }
    void TearDown() override { app_.reset(); }

  private:
    int argc_ = 1;
    char name_[16] = "widget_test";
    char* argv_[2] = {name_, nullptr};
    QTemporaryDir home_;
    std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const qt_test_application =
    ::testing::AddGlobalTestEnvironment(new QtTestApplication);

}  // namespace testsupport
