/*
 * Has the fiscal printer write its detail-memory file for the chosen dates or COO range, then
 * signs and announces it. The range fields come from TFFaixaMemoria; the titles, the starting
 * dates and the work of Confirma are set here.
 */
#include "ULMFC.h"

#include "Caminhos.h"
#include "Dialogs.h"
#include "EAD.h"
#include "Formatacao.h"
#include "Globais.h"
#include "Relogio.h"
#include "UDataModule.h"
#include "UPAF.h"
#include "UPAFArquivos.h"
#include "ZIVoECF.h"

#include <QLineEdit>

TFLmfc::TFLmfc(QWidget* Parent)
    : TFFaixaMemoria(QStringLiteral("ULMFC"), QStringLiteral("Intervalo de COO"), QStringLiteral("00/00/0000"), Parent)
{
    setObjectName(QStringLiteral("FLmfc"));
    setWindowTitle(QStringLiteral("Gravação de arquivo eletrônico no formato Ato COTEPE/ICMS 17/04"));
    panFaixa->setObjectName(QStringLiteral("panCRZ"));
    FPintaCor = true;
    mkeDataIni->setText(FormatDateTime(QStringLiteral("dd/mm/yyyy"), Hoje()));
    mkeDataFim->setText(mkeDataIni->text());
}

QString TFLmfc::NomeArquivo(const QString& Serie)
{
    // One clock reading serves both date and time, so midnight can't split them: serial "123" at
    // 14:07:09 on 5 March 2024 gives "MFD0000000000012320240305140709.txt".
    const QDateTime agora = Agora();
    return QStringLiteral("MFD") + UPAF::MontaTexto(Serie, 14, u'0') + agora.toString(QStringLiteral("yyyyMMdd")) +
           agora.toString(QStringLiteral("hhmmss")) + QStringLiteral(".txt");
}

void TFLmfc::Confirma()
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    QString nome;
    // The serial is read before the question, so a printer that fails ends here without asking.
    try {
        nome = NomeArquivo(ecf.NumSerie());
    } catch (const std::exception& e) {
        MostraFalhaImpressora(QStringLiteral("O número de série da impressora não foi lido."), e);
        return;
    }
    if (!Dialogs::Pergunta(QStringLiteral("Deseja gerar o arquivo da LMFC - Formato Ato Cotepe 17/04?")))
        return;
    try {
        // Both dates go in as midnight of their day. The conversions sit inside the try, so their
        // exceptions show the same failure message.
        if (PorPeriodo())
            ecf.ArquivoMFD_DLL(QDateTime(StrToDate(mkeDataIni->text()), QTime(0, 0)),
                               QDateTime(StrToDate(mkeDataFim->text()), QTime(0, 0)), nome.toLatin1(), {docTodos},
                               finMFD);
        else
            ecf.ArquivoMFD_DLL(StrToInt(editInicio->text()), StrToInt(editFim->text()), nome.toLatin1(), {docTodos},
                               finMFD, tpcCOO);
        // The printer call gets the bare name, signing the full path in the program folder.
        TEAD_Class::SingEAD(PastaPrograma() + nome);
        Dialogs::Informacao(UPAF::MensagemArquivo(nome));
    } catch (const std::exception& e) {
        MostraFalhaImpressora(QStringLiteral("O arquivo da LMFC - Formato Ato Cotepe 17/04 não foi gerado."), e);
    }
}
