/*
 * Runs the current test a second time as the user nobody when the process is root, and turns the
 * outcome into that of the running test. The child is the same test program filtered to one test;
 * it calls this function again, finds itself without root, gets false and goes on into the test
 * body. As root the function gives true even after a failure, so the caller's own body is skipped.
 */
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace eira::test {

bool ranAsUnprivilegedUser()
{
    if (geteuid() != 0)
        return false;
    const passwd* nobody = getpwnam("nobody");
    const group* nogroup = getgrnam("nogroup");
    if (!nobody || !nogroup) {
        ADD_FAILURE() << "running as root, and there is no user nobody or group nogroup to run the test as";
        return true;
    }
    QTemporaryDir home;
    // QTemporaryDir opens the directory to its owner alone, so without the change of owner the
    // child could not enter it.
    if (!home.isValid() ||
        chown(home.path().toLocal8Bit().constData(), nobody->pw_uid, nogroup->gr_gid) != 0) {
        ADD_FAILURE() << "cannot make a temporary directory for the user nobody";
        return true;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"TMPDIR", "HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        env.insert(QString::fromLatin1(name), home.path());
    QProcess run;
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(home.path());
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("setpriv"),
              {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
               QStringLiteral("--clear-groups"), QStringLiteral("--"),
               QCoreApplication::applicationFilePath(),
               QStringLiteral("--gtest_filter=%1.%2")
                   .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    // False after two minutes, or when setpriv could not be started; the second wait collects the
    // killed child.
    if (!run.waitForFinished(120000)) {
        run.kill();
        run.waitForFinished();
        ADD_FAILURE() << "the run as the user nobody did not end: " << run.errorString().toStdString();
        return true;
    }
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_TRUE(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
        << "the run as the user nobody failed:\n"
        << output.toStdString();
    // A filter that matches no test also ends with exit code 0, so the count of passed tests is
    // checked too.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    return true;
}

} // namespace eira::test
