/*
 * Keeps an encrypted auxiliary file and the identification object in memory in step. MontaTexto
 * renders the object as INI text closed by a checksum line, SalvarArquivo encrypts and stores it,
 * and AbrirArquivo does the reverse. The look-ups call VerificaReCarregarArquivo first, which
 * reads the file again when its mark on disk differs from the remembered one. Updates therefore
 * look up first, change memory next and save last. The fsGravar switches choose which data are
 * written and also which are expected on reading, so they must be the same for both.
 */
#include "ZIVoAAC.h"

#include "ArquivoSeguro.h"
#include "CRC16.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Relogio.h"
#include "Textos.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {
const QString SecSH = QStringLiteral("SH");
const QString SecPAF = QStringLiteral("PAF");
const QString SecECFs = QStringLiteral("ECFs");
const QString SecParams = QStringLiteral("Params");
const QString SecCHK = QStringLiteral("CHK");
// Default answer for a missing numbered key, which ends the reading of a list. No stored line may
// have this text, or the list would stop there.
const QString Fim = QStringLiteral("*FIM*");

// GTs are stored and compared at two decimals, an exact half to the even neighbour.
double GT2(double Valor) { return ArredondaDecimais(Valor, 2, raMeioPar); }

QString FormataGT(double Valor) { return FormatFloat(QStringLiteral("###,###,##0.00"), Valor); }

// Name of the N-th key of a numbered list: Prefixo + four digits.
QString ChaveLista(const QString& Prefixo, int N) { return Prefixo + ZerosEsquerda(N, 4); }

// The Booleans of the program's profile answers, in the file's order.
struct TCampoBool {
    const char* Chave;
    // A pointer to member lets one loop write and another read the same fields, so both directions
    // stay in agreement.
    bool TZIVoECFInfoPaf::*Campo;
};
// A new Boolean needs only a row here to be both saved and loaded. Renaming a key makes the value
// in existing files read as false.
const TCampoBool CamposBool[] = {
    {"RealizaPreVenda", &TZIVoECFInfoPaf::RealizaPreVenda},
    {"RealizaDAVECF", &TZIVoECFInfoPaf::RealizaDAVECF},
    {"RealizaDAVNaoFiscal", &TZIVoECFInfoPaf::RealizaDAVNaoFiscal},
    {"RealizaDAVOS", &TZIVoECFInfoPaf::RealizaDAVOS},
    {"DAVConfAnexoII", &TZIVoECFInfoPaf::DAVConfAnexoII},
    {"RealizaLancamentoMesa", &TZIVoECFInfoPaf::RealizaLancamentoMesa},
    {"IndiceTecnicoProd", &TZIVoECFInfoPaf::IndiceTecnicoProd},
    {"BarSimilarECFRestaurante", &TZIVoECFInfoPaf::BarSimilarECFRestaurante},
    {"BarSimilarECFComum", &TZIVoECFInfoPaf::BarSimilarECFComum},
    {"BarSimilarBalanca", &TZIVoECFInfoPaf::BarSimilarBalanca},
    {"UsaImpressoraNaoFiscal", &TZIVoECFInfoPaf::UsaImpressoraNaoFiscal},
    {"DAVDiscrFormula", &TZIVoECFInfoPaf::DAVDiscrFormula},
    {"ImpedeVendaVlrZero", &TZIVoECFInfoPaf::ImpedeVendaVlrZero},
    {"AcumulaVolumeDiario", &TZIVoECFInfoPaf::AcumulaVolumeDiario},
    {"ArmazenaEncerranteIniFinal", &TZIVoECFInfoPaf::ArmazenaEncerranteIniFinal},
    {"EmiteContrEncerrAposREDZLEIX", &TZIVoECFInfoPaf::EmiteContrEncerrAposREDZLEIX},
    {"IntegradoComBombas", &TZIVoECFInfoPaf::IntegradoComBombas},
    {"CriaAbastDivergEncerrante", &TZIVoECFInfoPaf::CriaAbastDivergEncerrante},
    {"CadastroPlacaBomba", &TZIVoECFInfoPaf::CadastroPlacaBomba},
    {"TransportePassageiro", &TZIVoECFInfoPaf::TransportePassageiro},
    {"TotalizaValoresLista", &TZIVoECFInfoPaf::TotalizaValoresLista},
    {"TransfPreVenda", &TZIVoECFInfoPaf::TransfPreVenda},
    {"TransfDAV", &TZIVoECFInfoPaf::TransfDAV},
    {"RecompoeGT", &TZIVoECFInfoPaf::RecompoeGT},
    {"RecompoeNumSerie", &TZIVoECFInfoPaf::RecompoeNumSerie},
    {"EmitePED", &TZIVoECFInfoPaf::EmitePED},
    {"CupomMania", &TZIVoECFInfoPaf::CupomMania},
    {"MinasLegal", &TZIVoECFInfoPaf::MinasLegal},
    {"NotaLegalDF", &TZIVoECFInfoPaf::NotaLegalDF},
    {"ParaibaLegal", &TZIVoECFInfoPaf::ParaibaLegal},
    {"TrocoEmCartao", &TZIVoECFInfoPaf::TrocoEmCartao},
};

// An enumeration stored as its position; a position out of range reads as the first value.
template <class E>
E LeEnumeracao(const TIniFile& Ini, const QString& Chave, E Ultimo)
{
    // The file holds the bare position, so new enumerators belong at the end; inserting one would
    // change the meaning of stored numbers. Ultimo must be the enumeration's last value.
    const int v = Ini.ReadInteger(SecPAF, Chave, 0);
    return v >= 0 && v <= int(Ultimo) ? E(v) : E(0);
}
}  // namespace

TZIVoAAC::TZIVoAAC(QObject* AOwner) : QObject(AOwner), fsIdentPAF(std::make_unique<TZIVoECFIdentificacaoPAF>()) {}

TZIVoAAC::~TZIVoAAC() = default;

void TZIVoAAC::SetNomeArquivoAux(const QString& Valor)
{
    // An empty name stays empty instead of becoming a path, so that VerificaNomeArquivo can still
    // detect it.
    fsNomeArquivoAux = Valor.isEmpty() ? QString() : CaminhoLocal(Valor);
}

QByteArray TZIVoAAC::Chave() const
{
    // The key is requested from the event at each use and not kept in the object. Without a
    // handler it is empty, which CriptografiaInterna refuses.
    QByteArray chave;
    if (OnGetChave)
        OnGetChave(chave);
    return chave;
}

void TZIVoAAC::GravaLog(const QString& Texto) const
{
    if (fsArqLOG.isEmpty())
        return;
    QFile f(CaminhoLocal(fsArqLOG));
    // A log that cannot be opened is skipped silently, so logging does not interrupt the operation
    // being logged.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write(CodificaPagina(FormatDateTime(QStringLiteral("dd/mm hh:nn:ss:zzz"), Agora()) + QStringLiteral(" - ") + Texto
                               + QStringLiteral("\r\n"),
                           cpSistema));
}

QByteArray TZIVoAAC::CriptografiaInterna(const QByteArray& Texto) const
{
    const QByteArray chave = Chave();
    // Besides reporting the missing key, this keeps the modulo below from dividing by zero.
    if (chave.isEmpty())
        throw EZIVoAAC_SemChave(QStringLiteral("Chave não informada ou Evento ZIVoAAC.OnGetChave não programado"));
    QByteArray r = Texto;
    // The key repeats along the text, and the same pass encrypts and decrypts. A byte equal to its
    // key byte is left alone, since XOR would make it zero. With key byte 41h, 42h becomes 03h and
    // returns to 42h, while 41h stays 41h both ways. The text must hold no zero byte: it would
    // turn into the key byte and not come back.
    for (qsizetype i = 0; i < r.size(); ++i) {
        const char k = chave[i % chave.size()];
        if (r[i] != k)
            r[i] = char(r[i] ^ k);
    }
    return r;
}

QByteArray TZIVoAAC::Cifra(const TZIVoAACOnCrypt& Evento, const QString& NomeEvento, const QByteArray& Texto) const
{
    // A programmed event replaces the internal cipher completely, so the key is not requested
    // then. NomeEvento serves only the error message.
    if (!Evento)
        return CriptografiaInterna(Texto);
    QByteArray resposta;
    Evento(Texto, resposta);
    // An empty answer counts as a handler that did nothing; accepting it would store or parse an
    // empty text.
    if (resposta.isEmpty())
        throw EZIVoAAC_SemResposta(QStringLiteral("Evento ZIVoACC.") + NomeEvento + QStringLiteral(" não informou a resposta"));
    return resposta;
}

bool TZIVoAAC::Continua(const TZIVoAACAntesArquivo& Evento, const QString& Operacao) const
{
    GravaLog(Operacao);
    // The operation goes ahead unless the handler sets this to false. The callers then return
    // without an exception, so a vetoed AbrirArquivo leaves the look-ups working with what memory
    // already holds.
    bool continua = true;
    if (Evento)
        Evento(continua);
    if (!continua)
        GravaLog(Operacao + QStringLiteral(" abortado"));
    return continua;
}

void TZIVoAAC::VerificaNomeArquivo() const
{
    if (fsNomeArquivoAux.isEmpty())
        throw EZIVoAAC_SemNomeArquivo(QStringLiteral("Nome do Arquivo não Informado em: ZIVoAAC.NomeArquivoAux"));
}

bool TZIVoAAC::LeMarca(TMarcaArquivo& Marca) const
{
    return LeMarcaArquivo(fsNomeArquivoAux, Marca);
}

void TZIVoAAC::MarcaArquivo()
{
    // The mark's time is in nanoseconds and Qt wants milliseconds, hence the division. If the mark
    // cannot be read, the old one is dropped too, so that it cannot match a later file.
    if (LeMarca(fsMarca))
        fsDtHrArquivo = QDateTime::fromMSecsSinceEpoch(fsMarca.ModificadoNs / 1000000);
    else
        InvalidaArquivo();
}

void TZIVoAAC::InvalidaArquivo()
{
    // Date and mark are cleared together, as VerificaReCarregarArquivo consults both kinds of
    // state before it decides to skip a reading.
    fsDtHrArquivo = QDateTime();
    fsMarca = TMarcaArquivo();
}

QByteArray TZIVoAAC::MontaTexto() const
{
    const TZIVoECFIdentificacaoPAF& id = *fsIdentPAF;
    const TZIVoECFEmpresa& sh = id.Empresa;
    const TZIVoECFInfoPaf& paf = id.Paf;
    // Starts from an empty INI text, so the result holds only what the code below writes; nothing
    // from the previous file is carried over.
    TIniFile ini = TIniFile::DoTexto(QString());
    if (fsGravarDadosSH) {
        ini.WriteString(SecSH, QStringLiteral("CNPJ"), sh.CNPJ());
        ini.WriteString(SecSH, QStringLiteral("Nome"), sh.RazaoSocial);
        ini.WriteString(SecSH, QStringLiteral("Cep"), sh.Cep);
        ini.WriteString(SecSH, QStringLiteral("Cidade"), sh.Cidade);
        ini.WriteString(SecSH, QStringLiteral("Contato"), sh.Contato);
        ini.WriteString(SecSH, QStringLiteral("Email"), sh.Email);
        ini.WriteString(SecSH, QStringLiteral("Endereco"), sh.Endereco);
        ini.WriteString(SecSH, QStringLiteral("IE"), sh.IE());
        ini.WriteString(SecSH, QStringLiteral("IM"), sh.IM());
        ini.WriteString(SecSH, QStringLiteral("Telefone"), sh.Telefone);
        ini.WriteString(SecSH, QStringLiteral("Uf"), sh.Uf);
    }
    if (fsGravarDadosPAF) {
        ini.WriteString(SecPAF, QStringLiteral("Nome"), paf.Nome);
        ini.WriteString(SecPAF, QStringLiteral("Versao"), paf.Versao());
        ini.WriteString(SecPAF, QStringLiteral("Linguagem"), paf.Linguagem);
        ini.WriteString(SecPAF, QStringLiteral("BancoDados"), paf.BancoDados);
        ini.WriteString(SecPAF, QStringLiteral("SistemaOperacional"), paf.SistemaOperacional);
        ini.WriteString(SecPAF, QStringLiteral("NumeroLaudo"), id.NumeroLaudo);
        ini.WriteString(SecPAF, QStringLiteral("EmissaoLaudo"), FormatDateTime(QStringLiteral("dd/mm/yyyy"), id.DataLaudo));
        ini.WriteString(SecPAF, QStringLiteral("NumeroCredencimento"), id.NumeroCredencimento);
        ini.WriteString(SecPAF, QStringLiteral("VersaoER"), id.VersaoER);
        ini.WriteString(SecPAF, QStringLiteral("NomeExe"), paf.PrincipalExe.Nome());
        ini.WriteString(SecPAF, QStringLiteral("MD5Exe"), paf.PrincipalExe.MD5());
        ini.WriteInteger(SecPAF, QStringLiteral("TipoFuncionamento"), paf.TipoFuncionamento);
        ini.WriteInteger(SecPAF, QStringLiteral("TipoDesenvolvimento"), paf.TipoDesenvolvimento);
        ini.WriteInteger(SecPAF, QStringLiteral("IntegracaoPAFECF"), paf.IntegracaoPAFECF);
        ini.WriteString(SecPAF, QStringLiteral("PerfilRequisitos"), paf.PerfilRequisitos);
        ini.WriteString(SecPAF, QStringLiteral("UFContribuinte"), paf.UFContribuinte);
    }
    // These share the section of the program data but have their own switch, so either group can
    // be present without the other.
    if (fsGravarConfigApp)
        for (const TCampoBool& c : CamposBool)
            ini.WriteBool(SecPAF, QLatin1StringView(c.Chave), paf.*c.Campo);
    // Written whatever the switches say. AbrirArquivo refuses a text without this section, and it
    // reads the MD5 back on each successful load.
    ini.WriteString(SecPAF, QStringLiteral("MD5"), id.ArquivoListaAutenticados.MD5());
    // Keys are numbered from 0000 without gaps, because the reader stops at the first missing
    // number.
    for (int i = 0; i < id.ECFsAutorizados.Count(); ++i)
        ini.WriteString(SecECFs, ChaveLista(QStringLiteral("ECF_"), i), id.ECFsAutorizados[i].LinhaDados());
    for (int i = 0; i < fsParams.size(); ++i)
        ini.WriteString(SecParams, ChaveLista(QStringLiteral("L_"), i), fsParams[i]);
    // The checksum joins company and program fields, so it is written only when both groups are in
    // the file.
    if (fsGravarDadosPAF && fsGravarDadosSH) {
        const QString chk = sh.RazaoSocial + sh.CNPJ() + sh.IE() + sh.IM() + paf.Nome + paf.Versao() + paf.PrincipalExe.MD5();
        ini.WriteInteger(SecCHK, QStringLiteral("CRC16"), CRC16(CodificaPagina(chk, cpSistema)));
    }
    QByteArray texto = CodificaPagina(ini.GetStrings().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), cpSistema);
    // The checksum covers the encoded bytes up to and including the line break before "CRC:". The
    // right side is evaluated before the text grows, so the line does not count itself.
    // AbrirArquivo must rebuild exactly these bytes, with the same code page, to get the same
    // number.
    texto += "CRC:" + QByteArray::number(CRC16(texto)) + "\r\n";
    return texto;
}

void TZIVoAAC::SalvarArquivo()
{
    // Veto, file name and required fields are all checked before anything is built, so a refusal
    // leaves the file on disk as it was.
    if (!Continua(OnAntesGravarArquivo, QStringLiteral("GravarArqRegistro")))
        return;
    VerificaNomeArquivo();
    const TZIVoECFIdentificacaoPAF& id = *fsIdentPAF;
    if (fsGravarDadosSH && (id.Empresa.RazaoSocial.isEmpty() || id.Empresa.CNPJ().isEmpty()))
        throw EZIVoAAC_ArquivoInvalido(QStringLiteral("SH_RazaoSocial e/ou SH_CNPJ não informados"));
    if (fsGravarDadosPAF && (id.Paf.Nome.isEmpty() || id.Paf.Versao().isEmpty()))
        throw EZIVoAAC_ArquivoInvalido(QStringLiteral("PAF_Nome e/ou PAF_Versao não informados"));

    const QByteArray texto = MontaTexto();
    // Encryption finishes before the file is touched: a missing key or an empty answer from the
    // event raises its exception with the old file still in place.
    const QByteArray cifrado = Cifra(OnCrypt, QStringLiteral("OnCrypt"), texto);

    // The backup is a full copy and the file is written whole then renamed in (synced,
    // with its folder): a crash at any point leaves the old file or the new one under the
    // name, never none or a part.
    try {
        if (fsCriarBAK) {
            QFile original(fsNomeArquivoAux);
            // On the first save there is no original to open; the backup is skipped and the saving
            // goes on.
            if (original.open(QIODevice::ReadOnly)) {
                const QByteArray anterior = original.readAll();
                original.close();
                GravaArquivoInteiro(TrocaExtensao(fsNomeArquivoAux, QStringLiteral(".bak")), anterior);
            }
        }
        GravaArquivoInteiro(fsNomeArquivoAux, cifrado);
    } catch (const Exception&) {
        // The cause is replaced by one exception type that names the file. The mark is not renewed
        // in this case.
        throw EZIVoAAC(QStringLiteral("Erro ao gravar o arquivo: ") + fsNomeArquivoAux);
    }
    // Takes the mark of the file just written, so the next look-up does not reload the program's
    // own save. It comes before the event, whose handler thus sees the new state.
    MarcaArquivo();
    if (OnDepoisGravarArquivo)
        OnDepoisGravarArquivo(this);
}

void TZIVoAAC::AbrirArquivo()
{
    if (!Continua(OnAntesAbrirArquivo, QStringLiteral("AbrirArquivo")))
        return;
    VerificaNomeArquivo();
    if (!QFileInfo::exists(fsNomeArquivoAux))
        throw EZIVoAAC_ArqNaoEncontrado(QStringLiteral("Arquivo Auxiliar Criptografado\r\n\"") + fsNomeArquivoAux
                                        + QStringLiteral("\"\r\nnão encontrado"));

    // The mark is taken before the reading. If the file changes in between, the mark is the older
    // one and the next look-up reads again; taken afterwards, it would hide that change.
    MarcaArquivo();
    QString texto;
    try {
        QFile f(fsNomeArquivoAux);
        if (!f.open(QIODevice::ReadOnly))
            throw EZIVoAAC(QStringLiteral("Erro ao ler o arquivo: ") + fsNomeArquivoAux);
        // Trim removes the line break after the checksum, so that the digits behind "CRC:" run to
        // the end of the text and convert as a number.
        texto = Trim(DecodificaPagina(Cifra(OnDeCrypt, QStringLiteral("OnDeCrypt"), f.readAll()), cpSistema));
    } catch (...) {
        // Nothing was read: the next look-up must read again.
        InvalidaArquivo();
        throw;
    }

    bool valido = true;
    // The search runs from the end, because a stored value may itself contain "CRC:" while the
    // checksum line is the last one. A text without that line skips the comparison.
    const qsizetype posCRC = texto.lastIndexOf(QStringLiteral("CRC:"));
    if (posCRC >= 0) {
        const int guardado = StrToIntDef(texto.mid(posCRC + 4, 20), -999);
        valido = quint16(guardado) == CRC16(CodificaPagina(texto.left(posCRC), cpSistema));
    }

    const TIniFile ini = TIniFile::DoTexto(texto);
    TZIVoECFIdentificacaoPAF& id = *fsIdentPAF;
    if (fsGravarDadosSH) {
        // A file saved with this switch off lacks the section, and is refused when the switch is
        // on at reading.
        if (!ini.SectionExists(SecSH)) {
            valido = false;
        } else {
            TZIVoECFEmpresa& sh = id.Empresa;
            sh.SetCNPJ(ini.ReadString(SecSH, QStringLiteral("CNPJ")));
            sh.RazaoSocial = ini.ReadString(SecSH, QStringLiteral("Nome"));
            sh.Cep = ini.ReadString(SecSH, QStringLiteral("Cep"));
            sh.Cidade = ini.ReadString(SecSH, QStringLiteral("Cidade"));
            sh.Contato = ini.ReadString(SecSH, QStringLiteral("Contato"));
            sh.Email = ini.ReadString(SecSH, QStringLiteral("Email"));
            sh.Endereco = ini.ReadString(SecSH, QStringLiteral("Endereco"));
            sh.SetIE(ini.ReadString(SecSH, QStringLiteral("IE")));
            sh.SetIM(ini.ReadString(SecSH, QStringLiteral("IM")));
            sh.Telefone = ini.ReadString(SecSH, QStringLiteral("Telefone"));
            sh.Uf = ini.ReadString(SecSH, QStringLiteral("Uf"));
        }
    }
    if (valido && !ini.SectionExists(SecPAF))
        valido = false;
    if (valido) {
        TZIVoECFInfoPaf& paf = id.Paf;
        if (fsGravarDadosPAF) {
            paf.Nome = ini.ReadString(SecPAF, QStringLiteral("Nome"));
            paf.SetVersao(ini.ReadString(SecPAF, QStringLiteral("Versao")));
            paf.Linguagem = ini.ReadString(SecPAF, QStringLiteral("Linguagem"));
            paf.BancoDados = ini.ReadString(SecPAF, QStringLiteral("BancoDados"));
            paf.SistemaOperacional = ini.ReadString(SecPAF, QStringLiteral("SistemaOperacional"));
            id.NumeroLaudo = ini.ReadString(SecPAF, QStringLiteral("NumeroLaudo"));
            QDate laudo;
            // A text that is no date, or the zero date, loads as an invalid QDateTime, meaning no
            // date.
            id.DataLaudo = TryStrToDate(ini.ReadString(SecPAF, QStringLiteral("EmissaoLaudo")), laudo) && laudo != DataZero
                ? QDateTime(laudo, QTime(0, 0))
                : QDateTime();
            id.NumeroCredencimento = ini.ReadString(SecPAF, QStringLiteral("NumeroCredencimento"));
            id.VersaoER = ini.ReadString(SecPAF, QStringLiteral("VersaoER"));
            paf.PrincipalExe.SetNome(ini.ReadString(SecPAF, QStringLiteral("NomeExe")));
            paf.PrincipalExe.SetMD5(ini.ReadString(SecPAF, QStringLiteral("MD5Exe")));
            paf.TipoFuncionamento = LeEnumeracao(ini, QStringLiteral("TipoFuncionamento"), tpfParametrizavel);
            paf.TipoDesenvolvimento = LeEnumeracao(ini, QStringLiteral("TipoDesenvolvimento"), tpdExclusivoTerceirizado);
            paf.IntegracaoPAFECF = LeEnumeracao(ini, QStringLiteral("IntegracaoPAFECF"), tpiNaoIntegra);
            paf.PerfilRequisitos = ini.ReadString(SecPAF, QStringLiteral("PerfilRequisitos"));
            paf.UFContribuinte = ini.ReadString(SecPAF, QStringLiteral("UFContribuinte"));
        }
        // A key absent from the file sets its field to false rather than leaving the previous
        // value.
        if (fsGravarConfigApp)
            for (const TCampoBool& c : CamposBool)
                paf.*c.Campo = ini.ReadBool(SecPAF, QLatin1StringView(c.Chave), false);
    }
    // The MD5, the printer list and the parameters are replaced only past this point, so an
    // invalid file leaves those three untouched in memory.
    if (!valido) {
        InvalidaArquivo();
        throw EZIVoAAC_ArquivoInvalido(QStringLiteral("Arquivo: ") + fsNomeArquivoAux + QStringLiteral(" inválido"));
    }

    id.ArquivoListaAutenticados.SetMD5(ini.ReadString(SecPAF, QStringLiteral("MD5")));
    // The list is rebuilt from scratch, so pointers and indexes obtained from it before a reload
    // must not be used afterwards.
    id.ECFsAutorizados.Clear();
    // With ECF_0000, ECF_0001 and ECF_0003 in the file only the first two load, as the missing
    // 0002 returns the end text.
    for (int i = 0;; ++i) {
        const QString linha = ini.ReadString(SecECFs, ChaveLista(QStringLiteral("ECF_"), i), Fim);
        if (linha == Fim)
            break;
        id.ECFsAutorizados.New().SetLinhaDados(linha);
    }
    fsParams.clear();
    for (int i = 0;; ++i) {
        const QString linha = ini.ReadString(SecParams, ChaveLista(QStringLiteral("L_"), i), Fim);
        if (linha == Fim)
            break;
        fsParams.append(linha);
    }
    if (OnDepoisAbrirArquivo)
        OnDepoisAbrirArquivo(this);
}

void TZIVoAAC::VerificaReCarregarArquivo()
{
    TMarcaArquivo marca;
    // The order matters: without a valid earlier reading the disk is not consulted at all. A mark
    // that cannot be read also leads to AbrirArquivo, which reports a missing file with its own
    // exception.
    if (ArquivoInvalido() || !LeMarca(marca) || !(marca == fsMarca))
        AbrirArquivo();
}

TZIVoAACECF* TZIVoAAC::AchaECF(const QString& NumSerie)
{
    VerificaReCarregarArquivo();
    GravaLog(QStringLiteral("AchaECF( ") + NumSerie + QStringLiteral(" )"));
    // Both sides are trimmed, so padding in the serial number does not prevent a match.
    const QString procurado = Trim(NumSerie);
    TZIVoAACECFs& ecfs = fsIdentPAF->ECFsAutorizados;
    for (int i = 0; i < ecfs.Count(); ++i)
        if (Trim(ecfs[i].NumeroSerie) == procurado) {
            GravaLog(QStringLiteral("  Ok"));
            // The entry still belongs to the list: the caller may change it, but must not keep it
            // past the next reload or clearing.
            return &ecfs[i];
        }
    GravaLog(QStringLiteral("  Falha"));
    return nullptr;
}

int TZIVoAAC::AchaIndiceECF(const QString& NumeroSerie)
{
    VerificaReCarregarArquivo();
    const TZIVoAACECFs& ecfs = fsIdentPAF->ECFsAutorizados;
    // The comparison is exact, blanks included, unlike the one in AchaECF. The index holds only
    // until the list changes.
    for (int i = 0; i < ecfs.Count(); ++i)
        if (ecfs[i].NumeroSerie == NumeroSerie)
            return i;
    return -1;
}

// Returns 0 when the totals agree or were recomposed, -2 when they differ and -1 when the printer
// is not in the list. ValorGT is also an output: after a difference it carries the stored total.
// With 100.00 stored, 100.004 gives 0, whereas 100.01 gives -2 and comes back as 100.00.
int TZIVoAAC::VerificarGTECF(const QString& NumeroSerie, double& ValorGT)
{
    GravaLog(QStringLiteral("VerificarGTECF( ") + NumeroSerie + QStringLiteral(", ") + FloatToStr(ValorGT) + QStringLiteral(" )"));
    const TZIVoAACECF* ecf = AchaECF(NumeroSerie);
    const TZIVoECFInfoPaf& paf = fsIdentPAF->Paf;
    if (ecf) {
        if (GT2(ecf->ValorGT()) == GT2(ValorGT))
            return 0;
        // Copied because AtualizarValorGT may reload or rebuild the list, after which ecf would no
        // longer point to a live entry.
        const double guardado = ecf->ValorGT();
        ValorGT = guardado;
        if (paf.RecompoeGT && VerificarRecomporValorGT) {
            GravaLog(QStringLiteral("  OnVerificarRecomporValorGT"));
            double novo = guardado;
            VerificarRecomporValorGT(NumeroSerie, novo);
            // A handler that leaves the value as it was, at two decimals, has declined, and the
            // difference is reported.
            if (GT2(novo) != GT2(guardado)) {
                GravaLog(QStringLiteral("    Recompondo"));
                AtualizarValorGT(NumeroSerie, novo);
                return 0;
            }
        }
        return -2;
    }
    if (paf.RecompoeNumSerie && VerificarRecomporNumSerie) {
        GravaLog(QStringLiteral("  OnVerificarRecomporNumSerie"));
        int cro = 0;
        int cni = 0;
        VerificarRecomporNumSerie(NumeroSerie, ValorGT, cro, cni);
        // The handler accepts an unknown printer by giving a positive CRO; left at 0, the printer
        // stays unknown and the result is -1.
        if (cro > 0) {
            GravaLog(QStringLiteral("    Recompondo"));
            TZIVoAACECF& novo = fsIdentPAF->ECFsAutorizados.New();
            novo.NumeroSerie = NumeroSerie;
            novo.CRO = cro;
            novo.DtHrAtualizado = Agora();
            novo.SetValorGT(ValorGT);
            novo.CNI = cni;
            SalvarArquivo();
            return 0;
        }
    }
    return -1;
}

void TZIVoAAC::AtualizarValorGT(const QString& NumeroSerie, double ValorGT)
{
    TZIVoAACECF* ecf = AchaECF(NumeroSerie);
    if (!ecf) {
        GravaLog(QStringLiteral("AtualizarGTECF - NumSerie: ") + NumeroSerie + QStringLiteral(" - nao encontrado"));
        throw EZIVoAAC_NumSerieNaoEncontrado(QStringLiteral("Erro ao atualivar Valor do G.T.\r\n ECF: ") + NumeroSerie
                                             + QStringLiteral(" não encontrado"));
    }
    // Totals equal at two decimals cause no write, so the file and its update time stay as they
    // are.
    if (GT2(ValorGT) == GT2(ecf->ValorGT()))
        return;
    GravaLog(QStringLiteral("AtualizarGTECF - NumSerie: ") + NumeroSerie + QStringLiteral(" - De:") + FormataGT(ecf->ValorGT())
             + QStringLiteral(" Para:") + FormataGT(ValorGT));
    ecf->SetValorGT(ValorGT);
    ecf->DtHrAtualizado = Agora();
    TZIVoAACECFs& ecfs = fsIdentPAF->ECFsAutorizados;
    if (!fsGravarTodosECFs && ecfs.Count() > 1) {
        // Without fsGravarTodosECFs the list, and so the file, shrinks to the printer being
        // updated. The copy must come before Clear, which would destroy the entry that ecf points
        // to.
        auto copia = std::make_unique<TZIVoAACECF>(*ecf);
        ecfs.Clear();
        ecfs.Add(std::move(copia));
    }
    SalvarArquivo();
}

void TZIVoAAC::AtualizarMD5(const QString& AMD5)
{
    TZIVoECFIdentificacaoPAF& id = *fsIdentPAF;
    GravaLog(QStringLiteral("AtualizarMD5 - De: ") + id.ArquivoListaAutenticados.MD5() + QStringLiteral(" Para: ") + AMD5);
    // Reloading before the comparison brings in changes made to the file meanwhile, so the save
    // below does not overwrite them with old data. The log line above thus shows the MD5 held
    // before the reload.
    VerificaReCarregarArquivo();
    if (AMD5 == id.ArquivoListaAutenticados.MD5())
        return;
    id.ArquivoListaAutenticados.SetMD5(AMD5);
    const TZIVoECFArquivo& exe = id.Paf.PrincipalExe;
    if (!exe.Nome().isEmpty())
        for (int i = 0; i < id.OutrosArquivos.Count(); ++i)
            if (id.OutrosArquivos[i].Nome().compare(exe.Nome(), Qt::CaseInsensitive) == 0) {
                // The first file in the list named like the main executable, ignoring case,
                // receives the executable's MD5. MontaTexto does not write this list, so the
                // change lives in memory only.
                id.OutrosArquivos[i].SetMD5(exe.MD5());
                break;
            }
    SalvarArquivo();
}
