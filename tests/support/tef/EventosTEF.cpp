/*
 * Answers the component's events from scripted lists and writes each recorded request to one log
 * in call order. The constructor binds every handler, so a test fills the scripts and then drives
 * the component. A handler for the printer logs first, takes its next scripted result and changes
 * Estado only when that result is 1, which is what later state questions read. The handlers hold a
 * pointer to this object, so it must stay alive and in place while the component can still raise
 * events.
 */
#include "EventosTEF.h"

#include "Formatacao.h"

namespace {
QString Valor(double V) { return FormatFloat(QStringLiteral("0.00"), V); }
}  // namespace

TEventosTEF::TEventosTEF(TZIVoTEFD& TEFD)
{
    TEFD.OnExibeMsg = [this](TZIVoTEFDOperacaoMensagem Op, const QString& Msg, int& Resultado) {
        Registro << QStringLiteral("Msg ") + NomeOperacaoMensagem(Op) + QStringLiteral(": ") + Msg;
        // Only a yes/no question gets a result here; for other messages Resultado stays as the
        // caller set it.
        if (Op == opmYesNo)
            Resultado = SimNao.isEmpty() ? 7 : SimNao.takeFirst();
    };
    TEFD.OnComandaECF = [this](TZIVoTEFDOperacaoECF Op, TZIVoTEFDResp*, int& Retorno) { Comanda(Op, Retorno); };
    TEFD.OnComandaECFSubtotaliza = [this](double DescAcre, int& Retorno) {
        Registro << QStringLiteral("Subtotaliza ") + Valor(DescAcre);
        Retorno = Proximo(RetornosSubtotaliza);
        // A scripted failure leaves Estado as it was, so the component then sees a printer that
        // did not move.
        if (Retorno == 1)
            Estado = QStringLiteral("P");
    };
    TEFD.OnComandaECFPagamento = [this](const QString& Indice, double V, int& Retorno) {
        Registro << QStringLiteral("Pagamento ") + Indice + u' ' + Valor(V);
        Retorno = Proximo(RetornosPagamento);
    };
    TEFD.OnComandaECFAbreVinculado = [this](const QString& COO, const QString& Indice, double V, int& Retorno) {
        Registro << QStringLiteral("AbreVinculado ") + COO + u' ' + Indice + u' ' + Valor(V);
        Retorno = Proximo(RetornosAbreVinculado);
        if (Retorno == 1)
            Estado = QStringLiteral("C");
    };
    TEFD.OnComandaECFImprimeVia = [this](TZIVoTEFDTipoRelatorio Tipo, int Via, const QStringList& Linhas, int& Retorno) {
        Registro << QStringLiteral("ImprimeVia ") + NomeTipoRelatorio(Tipo) + u' ' + QString::number(Via) +
                        QStringLiteral(": ") + Linhas.join(u'|');
        Retorno = Proximo(RetornosImprimeVia);
    };
    TEFD.OnInfoECF = [this](TZIVoTEFDInfoECF Op, QString& Retorno) {
        switch (Op) {
        // A scripted state is used up by one question and does not touch Estado, which answers
        // again once the list is empty.
        case ineEstadoECF: Retorno = Estados.isEmpty() ? Estado : Estados.takeFirst(); break;
        case ineSubTotal: Retorno = SubTotais.isEmpty() ? SubTotal : SubTotais.takeFirst(); break;
        case ineTotalAPagar: Retorno = TotalAPagar; break;
        }
    };
    TEFD.OnBloqueiaMouseTeclado = [this](bool Bloqueia, bool& Tratado) {
        Registro << (Bloqueia ? QStringLiteral("Bloqueia SIM") : QStringLiteral("Bloqueia NAO"));
        Bloqueios += Bloqueia ? 1 : -1;
        // Keeps the peak: block, block, release, release takes Bloqueios through 1, 2, 1, 0 and
        // leaves the maximum at 2.
        MaximoBloqueios = qMax(MaximoBloqueios, Bloqueios);
        Tratado = true;
    };
    TEFD.OnLimpaTeclado = [](bool& Tratado) { Tratado = true; };
    TEFD.OnRestauraFocoAplicacao = [](bool& Tratado) { Tratado = true; };
}

QStringList TEventosTEF::Registros(const QString& Prefixo) const
{
    QStringList r;
    for (const QString& l : Registro)
        if (l.startsWith(Prefixo))
            r << l;
    return r;
}

void TEventosTEF::Comanda(TZIVoTEFDOperacaoECF Op, int& Retorno)
{
    Registro << QStringLiteral("ECF ") + NomeOperacaoECF(Op);
    // Checking contains first keeps the lookup by index from inserting an empty list for an
    // operation that was never scripted.
    Retorno = RetornosECF.contains(Op) && !RetornosECF[Op].isEmpty() ? RetornosECF[Op].takeFirst() : 1;
    if (Retorno != 1)
        return;
    switch (Op) {
    case opeAbreGerencial: Estado = QStringLiteral("G"); break;
    case opeFechaGerencial:
    case opeFechaVinculado:
    case opeFechaCupom:
    case opeCancelaCupom: Estado = QStringLiteral("L"); break;
    case opeSubTotalizaCupom: Estado = QStringLiteral("P"); break;
    default: break;
    }
}
