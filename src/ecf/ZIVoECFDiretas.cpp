// The fiscal printer component: the operations that go straight to the driver under
// their label (raw commands, drawer, cheques, serial X reading, printer settings,
// linked-voucher copies, promotional bitmaps, printer registers).

#include "ZIVoECF.h"
#include "ZIVoECFDocumentoInterno.h"

#include "Caminhos.h"

#include <QSaveFile>

using namespace ZIVoECFDocumento;

QByteArray TZIVoECF::EnviaComando(const QByteArray& cmd)
{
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
    observacao.remove(u'\r');
    observacao.remove(u'\n');
    const double valor = Arredonda2(Valor);
    const QString separador = QStringLiteral(" , ");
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
    // The lines hold the printer's bytes, one character per byte; converted as one text.
    QByteArray texto;
    for (const QString& linha : std::as_const(Linhas))
        texto += linha.toLatin1() + "\r\n";
    Linhas = SeparaLinhas(DecodificarPaginaDeCodigoECF(texto));
}

void TZIVoECF::LeituraXSerial(const QString& NomeArquivo)
{
    SetComandoLOG(TextoSistema(QStringLiteral("LeituraXSerial( ") + NomeArquivo + QStringLiteral(" )")));
    QStringList linhas;
    LeituraXSerial(linhas);
    QByteArray bytes;
    for (const QString& linha : std::as_const(linhas))
        bytes += TextoSistema(linha) + "\r\n";
    const QString arquivo = CaminhoLocal(NomeArquivo);
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EZIVoECFErro(QStringLiteral("Não foi possível gravar o arquivo %1").arg(arquivo));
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
    const char* alinhamento = AAlinhamento == alDireita ? "Direita" : AAlinhamento == alEsquerda ? "Esquerda" : "Centro";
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
    Rotulo("DecodificaTexto");
    return fsECF->DecodificaTexto(Operacao, Texto, Resposta);
}
