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
    // The message of an exception (Exception::Message, what(), or a generic text).
    static QString MensagemDe(std::exception_ptr Excecao);

    // Delivers the event; an exception raised meanwhile goes to the handler.
    bool notify(QObject* Receptor, QEvent* Evento) override;
};
