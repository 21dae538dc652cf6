/*
 * Runs EntradasQt::Verifica, which scans C++ source text for connections, deferred calls and event
 * handlers lacking the exception wrapper, first over the program's own sources, where it must find
 * nothing, then over a small tree written to a temporary folder, where it must report an exact
 * list. The second test gives the first its worth: an empty result means something only if the
 * scan does catch bad code.
 */
#include "EntradasQt.h"
#include "ImpressaoQt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every entry the program hands to Qt goes through the wrapper of src/platform/EntradaQt.h.
TEST(EntradasQt, FontesDoProgramaProtegemAsEntradas)
{
    // Guards against a wrong PDV_FONTES, since a root without sources could also give an empty
    // list.
    ASSERT_TRUE(QFileInfo(PDV_FONTES "/platform/EntradaQt.h").isFile());
    const QList<EntradasQt::TEntradaDesprotegida> achados = EntradasQt::Verifica(PDV_FONTES);
    EXPECT_TRUE(achados.isEmpty()) << "Use Liga em vez de connect, Protegido(...) para o que se entrega a QTimer ou "
                                      "QMetaObject::invokeMethod, e try { ... } catch (...) { FalhaNaEntrada(); } no "
                                      "corpo de cada manipulador de evento:\n"
                                   << EntradasQt::Descreve(achados).toStdString();
}

TEST(EntradasQt, AcusaCadaEntradaSemOEnvoltorio)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString fontes = pasta.path() + "/src";
    // The folder is made first because QFile does not create it. The ASSERT leaves only the
    // lambda, so after a failed open the test still goes on.
    const auto grava = [&](const QString& Nome, const QByteArray& Conteudo) {
        QDir().mkpath(QFileInfo(fontes + '/' + Nome).path());
        QFile f(fontes + '/' + Nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Conteudo);
    };
    // The numbers at the right are lines of the generated file, one per expected finding; the
    // other lines must stay silent. A handler needs both a catch-all and the call: done catches
    // everything without calling FalhaNaEntrada, showEvent calls it but catches only Exception, so
    // both are reported.
    grava("sale/Tela.cpp",
          "TTela::TTela() {\n"
          "    connect(botao, &QPushButton::clicked, this, &TTela::Clique);\n"    // 2
          "    QObject::connect(timer, &QTimer::timeout, [] {});\n"              // 3
          "    Liga(botao, &QPushButton::clicked, this, &TTela::Clique);\n"
          "    disconnect(botao, nullptr, this, nullptr);\n"
          "    // connect(a, b, c, d);\n"
          "    const char* t = \"connect(\";\n"
          "    QTimer::singleShot(0, this, [this] { Fecha(); });\n"              // 8
          "    QTimer::singleShot(0, this, Protegido([this] { Fecha(); }));\n"
          "    QMetaObject::invokeMethod(this, &TTela::Fecha, Qt::QueuedConnection);\n"  // 10
          "}\n"
          "void TTela::keyPressEvent(QKeyEvent* Evento)\n"                       // 12
          "{\n"
          "    QDialog::keyPressEvent(Evento);\n"
          "}\n"
          "bool TTela::eventFilter(QObject* O, QEvent* E)\n"
          "try {\n"
          "    return QDialog::eventFilter(O, E);\n"
          "} catch (...) {\n"
          "    FalhaNaEntrada();\n"
          "    return true;\n"
          "}\n"
          "void TTela::done(int R)\n"                                           // 23
          "try {\n"
          "    QDialog::done(R);\n"
          "} catch (...) {\n"
          "}\n"
          "void TTela::showEvent(QShowEvent* E) try { QDialog::showEvent(E); } catch (const Exception&) { "
          "FalhaNaEntrada(); }\n");                                              // 28
    // closeEvent has no body here to judge, so only changeEvent is expected.
    grava("sale/Tela.h",
          "class TTela : public QDialog {\n"
          "    void closeEvent(QCloseEvent* E) override;\n"
          "    void changeEvent(QEvent* E) override { Muda(); }\n"               // 3
          "    void hideEvent(QHideEvent* E) override try { Esconde(); } catch (...) { FalhaNaEntrada(); }\n"
          "};\n");
    grava("platform/Socket.cpp", "int Conecta(int s) { return ::connect(s, nullptr, 0); }\n");
    // The wrapper itself has to call QObject::connect, so this path must not be reported.
    grava("platform/EntradaQt.h", "auto Liga() { return QObject::connect(a, b, c, d); }\n");

    QStringList locais;
    for (const EntradasQt::TEntradaDesprotegida& a : EntradasQt::Verifica(fontes))
        locais << a.Arquivo + ':' + QString::number(a.Linha) + ' ' + a.Texto;
    // Order counts too. Paths begin with the scanned folder's own name, hence "src" above.
    EXPECT_EQ(locais, QStringList({
                          "src/sale/Tela.cpp:2 connect sem Liga",
                          "src/sale/Tela.cpp:3 connect sem Liga",
                          "src/sale/Tela.cpp:8 QTimer::singleShot sem Protegido",
                          "src/sale/Tela.cpp:10 QMetaObject::invokeMethod sem Protegido",
                          "src/sale/Tela.cpp:12 keyPressEvent sem try/catch com FalhaNaEntrada",
                          "src/sale/Tela.cpp:23 done sem try/catch com FalhaNaEntrada",
                          "src/sale/Tela.cpp:28 showEvent sem try/catch com FalhaNaEntrada",
                          "src/sale/Tela.h:3 changeEvent sem try/catch com FalhaNaEntrada",
                      }));
}
