// The fiscal printer component: the operations that go straight to the driver under
// their label (raw commands, drawer, cheques, serial X reading, printer settings,
// linked-voucher copies, promotional bitmaps, printer registers).

#include "ZIVoECF.h"
#include "ZIVoECFDocumentoInterno.h"

using namespace ZIVoECFDocumento;

QByteArray TZIVoECF::EnviaComando(const QByteArray& cmd)
{
    // The label is set before the driver runs; set afterwards, a failure during the call would
    // still stand under the previous operation's label.
    SetComandoLOG("EnviaComando( " + cmd + " )");
    return fsECF->EnviaComando(cmd);
}

QByteArray TZIVoECF::EnviaComando(const QByteArray& cmd, int lTimeOut)
{
    SetComandoLOG("EnviaComando( " + cmd + ", " + QByteArray::number(lTimeOut) + " )");
    return fsECF->EnviaComando(cmd, lTimeOut);
}

bool TZIVoECF::ChequePronto()
{
    Rotulo("ChequePronto");
    return fsECF->ChequePronto();
}

void TZIVoECF::AbreGaveta()
{
    Rotulo("AbreGaveta");
    fsECF->AbreGaveta();
}

bool TZIVoECF::GavetaAberta()
{
    Rotulo("GavetaAberta");
    const bool aberta = fsECF->GavetaAberta();
    // For drawers whose sensor reports the opposite state: with the flag on, a false from the
    // driver is returned as open.
    return fsGavetaSinalInvertido ? !aberta : aberta;
}

void TZIVoECF::ImpactoAgulhas(int NivelForca)
{
    SetComandoLOG("ImpactoAgulhas( " + QByteArray::number(NivelForca) + " )");
    fsECF->ImpactoAgulhas(NivelForca);
}

void TZIVoECF::ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                             const QDateTime& Data, const QString& Observacao)
{
    QString observacao = TrimRight(Observacao);
    // Line breaks are removed, not replaced by a blank, so words parted only by a break end up
    // joined: "Ref" and "12" on two lines become "Ref12".
    observacao.remove(u'\r');
    observacao.remove(u'\n');
    // Rounded once, so the label and the driver get the same amount; 10.125 becomes 10.12.
    const double valor = Arredonda2(Valor);
    const QString separador = QStringLiteral(" , ");
    // The label is built as text and then encoded, because SetComandoLOG is given bytes. The short
    // date "ddddd" serves the label only; the driver receives Data itself.
    SetComandoLOG(TextoSistema(QStringLiteral("ImprimeCheque( ") + Banco + separador + FloatToStr(valor) + separador +
                               Favorecido + separador + Cidade + separador +
                               FormatDateTime(QStringLiteral("ddddd"), Data) + separador + observacao +
                               QStringLiteral(" )")));
    fsECF->ImprimeCheque(Banco, valor, Favorecido, Cidade, Data, observacao);
}

QByteArray TZIVoECF::LeituraCMC7()
{
    Rotulo("LeituraCMC7");
    return fsECF->LeituraCMC7();
}

void TZIVoECF::LeituraXSerial(QStringList& Linhas)
{
    Rotulo("LeituraXSerial( Linhas )");
    fsECF->LeituraXSerial(Linhas);
    // The driver leaves the printer's bytes in Linhas, one character per byte. This replaces them
    // with decoded text, and must happen only once, since decoding text again would spoil its
    // accented letters.
    Linhas = LinhasDoECF(*this, Linhas);
}

void TZIVoECF::LeituraXSerial(const QString& NomeArquivo)
{
    SetComandoLOG(TextoSistema(QStringLiteral("LeituraXSerial( ") + NomeArquivo + QStringLiteral(" )")));
    QStringList linhas;
    // The other overload sets its own label over the one above and returns lines already decoded,
    // so they are saved as they are. If the reading throws, SalvaLinhasECF is not reached and the
    // file is not written.
    LeituraXSerial(linhas);
    SalvaLinhasECF(NomeArquivo, linhas);
}

void TZIVoECF::MudaHorarioVerao()
{
    Rotulo("MudaHorarioVerao");
    fsECF->MudaHorarioVerao();
}

void TZIVoECF::MudaHorarioVerao(bool EHorarioVerao)
{
    SetComandoLOG(TextoSistema(QStringLiteral("MudaHorarioVerao( ") + BoolToStr(EHorarioVerao) + QStringLiteral(" )")));
    fsECF->MudaHorarioVerao(EHorarioVerao);
}

void TZIVoECF::MudaArredondamento(bool Arredondar)
{
    SetComandoLOG(TextoSistema(QStringLiteral("MudaArredondamento( ") + BoolToStr(Arredondar) + QStringLiteral(" )")));
    fsECF->MudaArredondamento(Arredondar);
}

void TZIVoECF::PreparaTEF()
{
    Rotulo("PreparaTEF");
    fsECF->PreparaTEF();
}

void TZIVoECF::SegundaViaVinculado()
{
    Rotulo("SegundaViaVinculado()");
    fsECF->SegundaViaVinculado();
}

void TZIVoECF::ReimpressaoVinculado()
{
    Rotulo("ReimpressaoVinculado()");
    fsECF->ReimpressaoVinculado();
}

void TZIVoECF::ProgramarBitmapPromocional(int AIndice, const QByteArray& APathArquivo, TZIVoAlinhamento AAlinhamento)
{
    // The word is for the label only, where any value other than right or left shows as "Centro";
    // the driver gets the enum value unchanged.
    const char* alinhamento = AAlinhamento == alDireita ? "Direita" : AAlinhamento == alEsquerda ? "Esquerda" : "Centro";
    // The path is already bytes, so it joins the label without the TextoSistema conversion that
    // QString arguments need.
    SetComandoLOG("ProgramarBitmapPromocional(" + QByteArray::number(AIndice) + ',' + APathArquivo + ',' + alinhamento +
                  ')');
    fsECF->ProgramarBitmapPromocional(AIndice, APathArquivo, AAlinhamento);
}

QByteArray TZIVoECF::RetornaInfoECF(const QString& Registrador)
{
    SetComandoLOG(TextoSistema(QStringLiteral("RetornaInfoECF(") + Registrador + u')'));
    return fsECF->RetornaInfoECF(Registrador);
}

bool TZIVoECF::DecodificaTexto(QChar Operacao, const QString& Texto, QString& Resposta)
{
    // The label carries only the operation's name, so neither the text nor the answer is put in
    // it. The driver writes the answer to Resposta, and its result is passed on as it is.
    Rotulo("DecodificaTexto");
    return fsECF->DecodificaTexto(Operacao, Texto, Resposta);
}
