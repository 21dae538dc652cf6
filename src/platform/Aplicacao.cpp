/*
 * Keeps exceptions out of Qt's event delivery and lets the program be ended from inside nested
 * loops. notify catches what an event raises and passes it to TrataExcecao, which calls the
 * installed handler or falls back to MostraExcecao. Ending rests on process-wide flags: Terminate
 * sets them and leaves the running loops, and CancelaTerminate puts them back.
 */
#include "Aplicacao.h"

#include "Dialogs.h"
#include "EntradaQt.h"
#include "Exception.h"

#include <QThread>
#include <QTimer>

namespace {
TAplicacao::TTratador& Tratador()
{
    static TAplicacao::TTratador t;
    return t;
}
}  // namespace

namespace {
bool GTerminado = false;
int GCodigoSaida = 0;
bool GLacosEncerrados = false;  // QCoreApplication::exit ran
}  // namespace

void TAplicacao::Terminate(int Codigo)
{
    // Set before the loops are told to leave, so code that runs as they unwind already sees
    // Terminated().
    GTerminado = true;
    GCodigoSaida = Codigo;
    // Only when a loop runs: QCoreApplication::exit outside any loop would make the
    // next loop (a dialog's) leave at once.
    if (QThread::currentThread()->loopLevel() > 0) {
        GLacosEncerrados = true;
        QCoreApplication::exit(Codigo);
    }
}

bool TAplicacao::Terminated() { return GTerminado; }

int TAplicacao::ExitCode() { return GCodigoSaida; }

void TAplicacao::CancelaTerminate()
{
    GTerminado = false;
    GCodigoSaida = 0;
    // QCoreApplication::exit left every later loop leaving at once; a run of the
    // main loop (which leaves at once) clears that.
    if (GLacosEncerrados && QThread::currentThread()->loopLevel() == 0) {
        GLacosEncerrados = false;
        QTimer::singleShot(0, Protegido([] { QCoreApplication::exit(0); }));
        QCoreApplication::exec();
    }
}

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

// The replaced handler is moved out and returned, so the caller can put it back later.
TAplicacao::TTratador TAplicacao::InstalaTratador(TTratador Novo)
{
    TTratador anterior = std::move(Tratador());
    Tratador() = std::move(Novo);
    return anterior;
}

QString TAplicacao::MensagemDe(std::exception_ptr Excecao)
{
    try {
        // Excecao must not be null, since rethrowing a null pointer is undefined. The clause for
        // Exception comes first so that its Message() wins over what().
        std::rethrow_exception(Excecao);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

void TAplicacao::MostraExcecao(std::exception_ptr Excecao)
{
    try {
        std::rethrow_exception(Excecao);
    } catch (const EAbort&) {
        return;
    } catch (...) {
    }
    Dialogs::Erro(MensagemDe(Excecao));
}

bool TAplicacao::notify(QObject* Receptor, QEvent* Evento)
{
    try {
        return QApplication::notify(Receptor, Evento);
    } catch (...) {
        TrataExcecao(std::current_exception());
    }
    // An event whose delivery raised is reported as not handled.
    return false;
}

void TAplicacao::TrataExcecao(std::exception_ptr Excecao)
{
    try {
        if (Tratador())
            Tratador()(Excecao);
        else
            MostraExcecao(Excecao);
    } catch (...) {
        // A handler that itself raises is only logged, so its exception does not pass on into Qt.
        qWarning("Exceção no tratador de exceções: %s", qUtf8Printable(MensagemDe(std::current_exception())));
    }
}
