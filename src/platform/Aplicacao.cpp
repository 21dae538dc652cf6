#include "Aplicacao.h"

#include "Dialogs.h"
#include "Exception.h"

namespace {
TAplicacao::TTratador& Tratador()
{
    static TAplicacao::TTratador t;
    return t;
}
}  // namespace

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

TAplicacao::TTratador TAplicacao::InstalaTratador(TTratador Novo)
{
    TTratador anterior = std::move(Tratador());
    Tratador() = std::move(Novo);
    return anterior;
}

QString TAplicacao::MensagemDe(std::exception_ptr Excecao)
{
    try {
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
    std::exception_ptr excecao;
    try {
        return QApplication::notify(Receptor, Evento);
    } catch (...) {
        excecao = std::current_exception();
    }
    try {
        if (Tratador())
            Tratador()(excecao);
        else
            MostraExcecao(excecao);
    } catch (...) {
        qWarning("Exceção no tratador de exceções: %s", qUtf8Printable(MensagemDe(std::current_exception())));
    }
    return false;
}
