// The printer in use held to the one the till accepted, document by document, and a
// printer refused at its activation, whose emulated memory a manager may have rebuilt.
#include "UECF.h"

#include "Aplicacao.h"
#include "Dialogs.h"
#include "DireitosOperador.h"
#include "Formatacao.h"
#include "Globais.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "ULoginGerenteSupervisor.h"
#include "UPAF.h"
#include "ZIVoECF.h"
#include "ZIVoECFNaoFiscal.h"

#include <QLoggingCategory>

#include <optional>

namespace UECF {

namespace {

Q_LOGGING_CATEGORY(lcImpressora, "pdv.ecf.impressora")

// The serial of the printer the check accepted last (none yet: not set; a printer that
// does not tell its serial: empty).
std::optional<QString> gSerieAceita;

// Why the emulator's memory rebuilt as R would not give back what was lost, as the start's
// check of the printer would find it against the database (empty: nothing): a rebuilt
// printer is never behind the database's last Z, COO or grand total. (A Z recorded
// before the printer made it is none of a rebuilt printer's: the rebuild replays every
// document the printer made.)
QString AtrasDoBanco(const TZIVoECFNaoFiscal::TReconstrucao& R, const QString& ArquivoFita)
{
    UPAF::TLeituraImpressora p;
    p.Serie = R.Serie;
    p.CRZ = R.CRZ;
    p.COO = R.COO;
    p.GrandeTotal = Currency::FromDouble(R.GrandeTotal);
    p.DiaMovimento = R.DiaMovimento;
    p.DiaUltimaZ = R.DiaUltimaZ;
    const UPAF::TLeituraBanco b = UPAF::LeBanco(p);
    const UPAF::TConferenciaImpressora c = UPAF::ComparaImpressora(p, b);
    QString motivo;
    if (c.Situacao != UPAF::siConfere && c.Situacao != UPAF::siBancoAtrasado && c.Situacao != UPAF::siSemSerie)
        motivo = c.Motivo;
    else if (b.UltimaCRZ > R.CRZ)
        motivo = QStringLiteral("O banco de dados já registra a Redução Z %1 de %2 (COO %3).")
                     .arg(b.UltimaCRZ)
                     .arg(b.DiaUltimaCRZ.toString(QStringLiteral("dd/MM/yyyy")))
                     .arg(b.COOUltimaCRZ);
    if (motivo.isEmpty())
        return QString();
    return QStringLiteral("A memória do emulador não pode ser reconstruída de %1: ela refaz a impressora até o COO %2 e a "
                          "Redução Z %3, atrás do banco de dados. %4 Restaure %1 de uma cópia que chegue ao COO %5.")
        .arg(ArquivoFita)
        .arg(R.COO)
        .arg(R.CRZ)
        .arg(motivo)
        .arg(std::max({b.COO, b.COOUltimaCRZ, R.COO}));
}

}  // namespace

void ImpressoraAceita(const QString& Serie) { gSerieAceita = Serie.trimmed(); }

bool LoginGerente(QString* Gerente)
{
    TDireitosOperador direitos;
    TFLoginGerenteSupervisor login(FCaixa);
    login.cbxGerenteSupervisor->setCurrentIndex(0);
    if (Dialogs::Executa(login) != QDialog::Accepted || !login.LoginOK ||
        login.GerenteOuSupervisor != QLatin1String("G")) {
        Dialogs::Informacao(QStringLiteral("Login - dados incorretos."));
        return false;
    }
    if (Gerente)
        *Gerente = login.cbxLogin->currentText().trimmed();
    return true;
}

bool ImpressoraConferida()
{
    if (!gImpressoraRecusada.isEmpty()) {
        Dialogs::Erro(gImpressoraRecusada);
        return false;
    }
    if (!FDataModule || !FDataModule->ZIVoECF->Ativo())
        return true;
    if (!gSerieAceita)
        return ConfereImpressora();
    QString serie;
    try {
        serie = FDataModule->ZIVoECF->NumSerie().trimmed();
    } catch (const EZIVoECFCMDInvalido&) {
        // A driver without the reading: nothing to hold the printer to.
        return true;
    } catch (...) {
        const QString erro = TAplicacao::MensagemDe(std::current_exception());
        qCWarning(lcImpressora) << "número de série:" << erro;
        Dialogs::Informacao(QStringLiteral("A impressora fiscal não informou o seu número de série: %1\r"
                                           "Verifique a impressora e tente novamente.")
                                .arg(erro));
        return false;
    }
    // A printer that tells no serial cannot be told apart; one that tells another (or one,
    // where the printer accepted told none) is held against the database.
    if (serie.isEmpty() || serie.compare(*gSerieAceita, Qt::CaseInsensitive) == 0)
        return true;
    // Another printer since the last check: held against the database before it prints.
    qCWarning(lcImpressora) << "impressora trocada: série" << *gSerieAceita << "agora" << serie;
    return ConfereImpressora();
}

bool RecusaImpressora(const QString& Motivo)
{
    const QString texto = Motivo + QStringLiteral(" Aplicação será aberta para somente consulta.");
    gImpressoraRecusada = texto;
    auto* emulador = FDataModule ? dynamic_cast<TZIVoECFNaoFiscal*>(FDataModule->ZIVoECF->ECF()) : nullptr;
    if (!emulador) {
        Dialogs::Informacao(texto);
        return false;
    }
    // The rebuild is offered only when it gives back what was lost: done first in memory,
    // never behind the file it would replace nor behind the database. Otherwise the
    // message says why, and which copy of the detail memory gives the printer back.
    const QString serie = UPAF::LeBanco(UPAF::TLeituraImpressora()).Serie;
    QString semReconstrucao;
    try {
        semReconstrucao = AtrasDoBanco(emulador->SimulaReconstrucao(serie), emulador->ArqMFD());
    } catch (...) {
        semReconstrucao = TAplicacao::MensagemDe(std::current_exception());
    }
    if (!semReconstrucao.isEmpty()) {
        qCWarning(lcImpressora).noquote() << "memória do emulador sem reconstrução:" << semReconstrucao;
        // (A file of the memory the emulator does not read, a link: the refusal says it all.)
        Dialogs::Informacao(Motivo.startsWith(semReconstrucao) ? texto : texto + QStringLiteral("\r\r") + semReconstrucao);
        return false;
    }
    // The emulator's detail memory holds every document it printed: its memory can be
    // made again from it.
    if (Dialogs::Mensagem(texto + QStringLiteral("\r\rA memória do emulador pode ser reconstruída da sua memória de fita "
                                                 "detalhe (%1), que guarda todos os documentos que ele imprimiu. "
                                                 "Reconstruir a memória agora? É necessário o login de um gerente.")
                                      .arg(emulador->ArqMFD()),
                          QStringLiteral("Memória do Emulador"), Dialogs::icAviso, Dialogs::btYesNo) != Dialogs::mrYes ||
        !LoginGerente())
        return false;
    TZIVoECFNaoFiscal::TReconstrucao r;
    try {
        r = emulador->ReconstroiMemoria(serie);
    } catch (...) {
        const QString erro = TAplicacao::MensagemDe(std::current_exception());
        qCWarning(lcImpressora).noquote() << "memória do emulador não reconstruída:" << erro;
        Dialogs::Erro(QStringLiteral("A memória do emulador não foi reconstruída: ") + erro);
        return false;
    }
    qCWarning(lcImpressora) << "memória do emulador reconstruída: COO" << r.COO << "CRZ" << r.CRZ << "anterior"
                            << r.ArquivoAnterior;
    Dialogs::Informacao(QStringLiteral("Memória do emulador reconstruída da memória de fita detalhe: COO %1, Redução Z %2, "
                                       "grande total R$ %3.%4")
                            .arg(r.COO, 6, 10, QChar(u'0'))
                            .arg(r.CRZ)
                            .arg(FormatFloat(QStringLiteral("#,##0.00"), r.GrandeTotal))
                            .arg(r.ArquivoAnterior.isEmpty()
                                     ? QString()
                                     : QStringLiteral(" O arquivo que ela substitui foi guardado como %1.").arg(r.ArquivoAnterior)));
    try {
        FDataModule->ZIVoECF->Ativar();
    } catch (...) {
        const QString erro = TAplicacao::MensagemDe(std::current_exception());
        qCWarning(lcImpressora).noquote() << "impressora fiscal:" << erro;
        gImpressoraRecusada = erro + QStringLiteral(" Aplicação será aberta para somente consulta.");
        Dialogs::Informacao(gImpressoraRecusada);
        return false;
    }
    gImpressoraRecusada.clear();
    NotaMemoriaEncadeada();
    return true;
}

}  // namespace UECF
