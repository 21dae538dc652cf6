#pragma once

#include <QApplication>
#include <exception>
#include <functional>

// The program's QApplication: no exception leaves a Qt event handler. An
// exception raised while an event is delivered goes to the installed handler
// (the sale screen installs its own); without one, MostraExcecao shows it.
class TAplicacao : public QApplication {
    Q_OBJECT
public:
    using TTratador = std::function<void(std::exception_ptr)>;

    // The application, as QApplication.
    TAplicacao(int& argc, char** argv);

    // Installs the exception handler (empty: MostraExcecao) and returns the one it replaces.
    static TTratador InstalaTratador(TTratador Tratador);
    // The default handling: nothing for EAbort, else the message in an error box.
    static void MostraExcecao(std::exception_ptr Excecao);
    // An exception caught by a handler of ours before it returns into Qt's code: to the
    // installed handler, as notify does (Qt's frames are not unwound cleanly by one).
    static void TrataExcecao(std::exception_ptr Excecao);
    // The message of an exception (Exception::Message, what(), or a generic text).
    static QString MensagemDe(std::exception_ptr Excecao);

    // Ends the program (the Windows application's Terminate): the running event
    // loops, modal ones included, leave, and the main routine, which asks
    // Terminated(), does not enter its own. Codigo is the exit status.
    static void Terminate(int Codigo = 0);
    // True once Terminate ran.
    static bool Terminated();
    // The exit status given to Terminate.
    static int ExitCode();
    // Forgets a Terminate (for tests that run the start-up more than once).
    static void CancelaTerminate();

    // Delivers the event; an exception raised meanwhile goes to the handler.
    bool notify(QObject* Receptor, QEvent* Evento) override;
};
