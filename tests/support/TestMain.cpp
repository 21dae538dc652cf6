// The one main of every test executable: an offscreen application, a fresh
// temporary program folder and drive root for the whole run, the fixed clock with
// instant sleeps (back at its start instant before every test) and scripted dialogs
// that fail the test on any dialog no test expects.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

#include "Ambiente.h"
#include "Aplicacao.h"
#include "BancoDados.h"
#include "DialogosTeste.h"
#include "RelogioTeste.h"

namespace {
class TReiniciaRelogio : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { RelogioTeste().Ajusta(TRelogioTeste::Inicio()); }
};
}  // namespace

int main(int argc, char** argv)
{
    qputenv("LANG", "C");
    qputenv("LC_ALL", "C");
    ::testing::InitGoogleTest(&argc, argv);

    // Without its temporary root the run stops here, before any test: ctest makes the
    // root (the build's test-tmp) in its first entry, a run by hand needs it made.
    const QString falta = TesteAmbiente::FaltaRaiz();
    if (!falta.isEmpty()) {
        std::fprintf(stderr,
                     "No test run: the tests' temporary root is missing: %s. Run the tests through ctest "
                     "(it makes build/test-tmp first), make that folder, or unset TMPDIR.\n",
                     qPrintable(falta));
        return 2;
    }
    QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/pdv-test-XXXXXX"));
    if (!pasta.isValid()) {
        std::fprintf(stderr, "No test run: no temporary folder could be made in \"%s\".\n",
                     qPrintable(QDir::tempPath()));
        return 3;
    }
    // The offscreen monitor of the run: 1920x1080, the largest resolution of the starter
    // data, so that each of them fits it (one larger than the monitor is not applied).
    {
        const QString monitor = pasta.path() + QStringLiteral("/monitor.json");
        QFile f(monitor);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(R"({"screens": [{"name": "monitor", "x": 0, "y": 0, "width": 1920, "height": 1080}]})") < 0) {
            std::fprintf(stderr, "No test run: the offscreen monitor could not be written in \"%s\".\n",
                         qPrintable(pasta.path()));
            return 3;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(monitor));
    }
    const QString programa = pasta.path() + QStringLiteral("/programa");
    const QString drive = pasta.path() + QStringLiteral("/C");
    QDir().mkpath(programa);
    QDir().mkpath(drive);
    qputenv("PDV_APP_DIR", QFile::encodeName(programa));
    qputenv("PDV_DRIVE_C", QFile::encodeName(drive));
    // The embedded engine's settings live in the run's program folder, made before any
    // test runs: a test that sets a program folder of its own and opens Firebird first
    // would otherwise leave the engine (and isql-fb) on a folder deleted after it.
    BancoDados::PreparaFirebirdEmbarcado(programa + QStringLiteral("/firebird"));
    // Qt (and the program started by some tests) wants a private runtime folder.
    const QString runtime = pasta.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));

    TAplicacao app(argc, argv);
    InstalaRelogio(&RelogioTeste());
    TDialogosRoteiro dialogos;
    ::testing::UnitTest::GetInstance()->listeners().Append(new TReiniciaRelogio);
    TesteAmbiente::Inicia(pasta.path());
    const int resultado = RUN_ALL_TESTS();
    TesteAmbiente::Encerra();
    InstalaRelogio(nullptr);
    return resultado;
}
