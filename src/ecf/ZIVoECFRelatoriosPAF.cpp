// The texts of the PAF-ECF reports printed as management reports, and the component's
// operations that print them.

#include "ZIVoECFRelatoriosPAF.h"

#include "Caminhos.h"
#include "Currency.h"
#include "Formatacao.h"
#include "Textos.h"
#include "ZIVoAAC.h"
#include "ZIVoECF.h"
#include "ZIVoECFClass.h"
#include "ZIVoPAFClass.h"

#include <memory>

namespace ZIVoECFRelatoriosPAF {

namespace {

const QString LinhaDupla = QStringLiteral("</linha_dupla>");
const QString LinhaSimples = QStringLiteral("</linha_simples>");

// The block that opens a report: a double rule, the centred name, a double rule, an empty line.
QStringList BlocoTitulo(const QString& Nome)
{
    return {LinhaDupla, QStringLiteral("<ce>") + Nome + QStringLiteral("</ce>"), LinhaDupla, QString()};
}

QString Negrito(const QString& Texto) { return QStringLiteral("<n>") + Texto + QStringLiteral("</n>"); }

// An amount right-aligned in Largura (a longer one kept whole).
QString Valor(Currency Total, int Largura)
{
    return Format(QStringLiteral("%*s"), {Largura, FormatCurr(QStringLiteral("#,##0.00"), Total)});
}

Currency Moeda(double Valor) { return Currency::FromDouble(Valor); }

// ---- payment methods

// Whether two accumulation dates are the same; every zero date is one.
bool MesmaData(const QDateTime& A, const QDateTime& B)
{
    const bool zeroA = EhDataHoraZero(A), zeroB = EhDataHoraZero(B);
    return zeroA || zeroB ? zeroA == zeroB : A == B;
}

// A date past the zero of the day count.
bool DataPositiva(const QDateTime& Data) { return !EhDataHoraZero(Data) && Data > QDateTime(DataZero, QTime(0, 0)); }

bool MesmoTexto(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

// Adds Forma to the list Grupos: to the row of the same date and description (and
// document type with PorTipoDoc), case ignored, or as a new row with Forma's date,
// description and document type.
void Agrupa(TZIVoECFFormasPagamento& Grupos, const TZIVoECFFormaPagamento& Forma, bool PorTipoDoc)
{
    for (TZIVoECFFormaPagamento* g : Grupos)
        if (MesmaData(g->Data(), Forma.Data()) && MesmoTexto(g->Descricao(), Forma.Descricao()) &&
            (!PorTipoDoc || MesmoTexto(g->TipoDoc(), Forma.TipoDoc()))) {
            g->SetTotal((Moeda(g->Total()) + Moeda(Forma.Total())).ToDouble());
            return;
        }
    TZIVoECFFormaPagamento* g = Grupos.New();
    g->SetData(Forma.Data());
    g->SetDescricao(Forma.Descricao());
    g->SetTipoDoc(Forma.TipoDoc());
    g->SetTotal(Forma.Total());
}

// ---- configuration parameters

QString Rotulo(const QString& Texto, int Largura) { return AlinhaEsquerda(Texto, Largura, u'.'); }
QString Sim(bool Valor) { return Valor ? QStringLiteral(": S") : QStringLiteral(": N"); }

QString Funcionamento(TZIVoPAFTipoFuncionamento Tipo)
{
    switch (Tipo) {
    case tpfStandAlone: return QStringLiteral(": Stand-Alone");
    case tpfEmRede: return QStringLiteral(": Em Rede");
    case tpfParametrizavel: return QStringLiteral(": Parametrizável");
    }
    return QString();
}

QString Desenvolvimento(TZIVoPAFTipoDesenvolvimento Tipo)
{
    switch (Tipo) {
    case tpdComercializavel: return QStringLiteral(": Comercializável");
    case tpdExclusivoProprio: return QStringLiteral(": Exclusivo-Próprio");
    case tpdExclusivoTerceirizado: return QStringLiteral(": Exclusivo-Terceirizado");
    }
    return QString();
}

QString Integracao(TZIVoPAFTipoIntegracao Tipo)
{
    switch (Tipo) {
    case tpiRetaguarda: return QStringLiteral(": Retaguarda");
    case tpiPED: return QStringLiteral(": Sistema PED");
    case tpiAmbos: return QStringLiteral(": Ambos");
    case tpiNaoIntegra: return QStringLiteral(": Não Integrado");
    }
    return QString();
}

// The requirement part of the parameter report: a fixed line, or with Flag a label
// dotted to W - 3 followed by the answer.
struct TLinhaRequisito {
    const char* Texto;
    bool TZIVoECFInfoPaf::*Flag = nullptr;
};

const TLinhaRequisito LinhasRequisitos[] = {
    {"<n>PARÂMETROS PARA NÃO CONCOMITÂNCIA</n>"},
    {"</linha_simples>"},
    {"<n>Req IV</n>"},
    {"ITEM 2: Realiza registros de pré-venda"},
    {"conforme definido no inciso II do art. 1º", &TZIVoECFInfoPaf::RealizaPreVenda},
    {"ITEM 3: Emitir DAV, impresso em equip. não"},
    {"fiscal, conf. defin. no inciso III do art.1º", &TZIVoECFInfoPaf::RealizaDAVNaoFiscal},
    {"ITEM 4: Emite DAV, impresso no ECF, como"},
    {"Relat. Ger.,conforme defin. no inciso"},
    {"III do art.1º", &TZIVoECFInfoPaf::RealizaDAVECF},
    {"ITEM 6: Registro de lançamento de mesa ou"},
    {"conta de cliente", &TZIVoECFInfoPaf::RealizaLancamentoMesa},
    {"<n>Req VI</n>"},
    {"ITEM 2: imprime o DAV conforme o modelo"},
    {"constante no Anexo II", &TZIVoECFInfoPaf::DAVConfAnexoII},
    {""},
    {"<n>OFICINA DE CONSERTO</n>"},
    {"</linha_simples>"},
    {"<n>Req. XLI</n>"},
    {"ITEM 1: Emite DAV-OS para serviços", &TZIVoECFInfoPaf::RealizaDAVOS},
    {""},
    {"<n>APLICAÇÕES ESPECIAIS</n>"},
    {"</linha_simples>"},
    {"<n>Req. VII</n>"},
    {"ITEM 20: Tabela de Indice Técnico"},
    {"de Producao", &TZIVoECFInfoPaf::IndiceTecnicoProd},
    {"<n>Req. XXXVII</n>"},
    {"ITEM 1: Bar,Restaurante e Similares", &TZIVoECFInfoPaf::BarSimilarECFRestaurante},
    {"<n>Req. XXXVIII-A</n>"},
    {"ITEM 1: Bar,Restaurante e Similar c/ balança", &TZIVoECFInfoPaf::BarSimilarBalanca},
    {"<n>Req. XXXIX</n>"},
    {"ITEM 1: Usa impressora não fiscal no ambiente"},
    {"ambiente de produção", &TZIVoECFInfoPaf::UsaImpressoraNaoFiscal},
    {"<n>Req. XL</n>"},
    {"ITENS 1 e 2: Imprime DAV descriminando a"},
    {"fórmula manipulada", &TZIVoECFInfoPaf::DAVDiscrFormula},
    {""},
    {"<n>REVENDA COMBUSTÍVEL</n>"},
    {"</linha_simples>"},
    {"<n>Req. XXXII</n>"},
    {"ITEM 1: Acumula por dia, o volume de cada"},
    {"combustível", &TZIVoECFInfoPaf::AcumulaVolumeDiario},
    {"ITEM 2: Armazena os encerrantes inicial"},
    {"e final a cada abastecimento", &TZIVoECFInfoPaf::ArmazenaEncerranteIniFinal},
    {"<n>REQ XXXIII</n>"},
    {"ITENS 1 e 2: Emite controle de encerrantes"},
    {"após a Redução Z e Leitura X", &TZIVoECFInfoPaf::EmiteContrEncerrAposREDZLEIX},
    {"<n>REQ XXXV</n>"},
    {"ITEM 1: PAF integrado com bombas", &TZIVoECFInfoPaf::IntegradoComBombas},
    {"ITEM 3: Cria um abastecimento em caso de"},
    {"divergência de encerrantes", &TZIVoECFInfoPaf::CriaAbastDivergEncerrante},
    {"<n>Requisito XXXVI-A</n>"},
    {"ITEM 1: impede registro venda com valor"},
    {"zerado ou negativo", &TZIVoECFInfoPaf::ImpedeVendaVlrZero},
    {"<n>REQ XXXVI-B</n>"},
    {"ITENS 1, 2, 3 e 4: possui cadastro da(s)"},
    {"placa(s) da(s) bomba(s)", &TZIVoECFInfoPaf::CadastroPlacaBomba},
    {""},
    {"<n>CRITÉRIOS POR UNIDADE FEDERADA</n>"},
    {"</linha_simples>"},
    {"<n>Req. XVII</n>"},
    {"ITEM 1 alinea b: emissão de documento"},
    {"fiscal por PED", &TZIVoECFInfoPaf::EmitePED},
    {"<n>REQ XVIII</n>"},
    {"ITEM 1 - Tela de Consulta de Produtos"},
    {"Alinea a: Totalização dos valores da lista", &TZIVoECFInfoPaf::TotalizaValoresLista},
    {"Alinea b: Transf. das info em Pré-venda", &TZIVoECFInfoPaf::TransfPreVenda},
    {"Alinea c: Transf. das info em DAV", &TZIVoECFInfoPaf::TransfDAV},
    {"<n>REQ. XXII</n>"},
    {"ITEM 7 Alinea b: Recompõe valor GT", &TZIVoECFInfoPaf::RecompoeGT},
    {"ITEM 8 Recompõe Número Série", &TZIVoECFInfoPaf::RecompoeNumSerie},
    {"<n>Req. VIII-A</n>"},
    {"ITEM 2 : MINAS LEGAL", &TZIVoECFInfoPaf::MinasLegal},
    {"ITEM 2A: CUPOM MANIA", &TZIVoECFInfoPaf::CupomMania},
    {"ITEM 2B: NOTA LEGAL", &TZIVoECFInfoPaf::NotaLegalDF},
    {"ITEM 2C: PARAIBA LEGAL", &TZIVoECFInfoPaf::ParaibaLegal},
    {"<n>REQUISITO XIV</n>"},
    {"ITEM 4: TROCO EM CARTÃO", &TZIVoECFInfoPaf::TrocoEmCartao},
    {""},
};

const QString TituloParametros = QStringLiteral("PARÂMETROS DE CONFIGURAÇÃO");
const QString PerfilConfigurado = QStringLiteral("Perfil de Requisitos Configurado: ");

}  // namespace

QStringList MeiosPagamento(const TZIVoECFFormasPagamento& FormasPagamento, const QString& Titulo,
                           int IndiceRelatorio, int Colunas)
{
    QStringList linhas{QString()};
    if (IndiceRelatorio < 1)
        linhas << BlocoTitulo(QStringLiteral("MEIOS DE PAGAMENTO"));
    const bool comTitulo = !Trim(Titulo).isEmpty();
    if (comTitulo)
        linhas << AlinhaCentro(Titulo, Colunas);

    // The rows in order, as a view of the caller's rows.
    TZIVoECFFormasPagamento entrada(false);
    for (TZIVoECFFormaPagamento* f : FormasPagamento)
        entrada.Add(f);
    entrada.Ordenar();
    TZIVoECFFormasPagamento porTipo;  // date, description and document type
    for (const TZIVoECFFormaPagamento* f : entrada)
        Agrupa(porTipo, *f, true);
    porTipo.Ordenar();

    TZIVoECFFormasPagamento porDescricao;  // date and description
    QDateTime dataAtual;
    Currency subTotal;
    auto rodape = [&] {
        linhas << LinhaSimples << QStringLiteral("Sub-Total                           ") + Valor(subTotal, 12)
               << QString() << QString();
        subTotal = Currency();
    };
    for (const TZIVoECFFormaPagamento* f : porTipo) {
        if (!MesmaData(f->Data(), dataAtual)) {
            if (DataPositiva(dataAtual))
                rodape();
            dataAtual = f->Data();
            if (DataPositiva(dataAtual))
                linhas << QString()
                       << Negrito(QStringLiteral("DATA DE ACUMULAÇÃO: ") +
                                  FormatDateTime(QStringLiteral("dd/mm/yyyy"), dataAtual));
            linhas << QStringLiteral("Identificação   Tipo                    Valor R$")
                   << QString(15, u'-') + u' ' + QString(19, u'-') + u' ' + QString(12, u'-');
        }
        linhas << AlinhaEsquerda(f->Descricao(), 15) + u' ' + AlinhaEsquerda(f->TipoDoc(), 19) + u' ' +
                      Valor(Moeda(f->Total()), 12);
        Agrupa(porDescricao, *f, false);
        subTotal += Moeda(f->Total());
    }
    rodape();

    linhas << QString() << AlinhaCentro(QStringLiteral("TOTAL GERAL"), Colunas);
    if (comTitulo)
        linhas << AlinhaCentro(Titulo, Colunas);
    linhas << QString() << QStringLiteral("Identificação                           Valor R$")
           << QString(27, u'-') + u' ' + QString(20, u'-');

    // One row per description over the whole period.
    porDescricao.Ordenar();
    TZIVoECFFormasPagamento periodo;
    for (TZIVoECFFormaPagamento* f : porDescricao) {
        f->SetData(QDateTime());
        Agrupa(periodo, *f, false);
    }
    periodo.Ordenar();
    Currency total;
    for (const TZIVoECFFormaPagamento* f : periodo) {
        linhas << AlinhaEsquerda(f->Descricao(), 27) + u' ' + Valor(Moeda(f->Total()), 20);
        total += Moeda(f->Total());
    }
    linhas << LinhaSimples << QStringLiteral("TOTAL                ") + Valor(total, 27) << QString();
    return linhas;
}

QStringList DAVEmitidos(const TZIVoECFDAVs& DAVs, const QString& Titulo, int IndiceRelatorio, int Colunas)
{
    QStringList linhas{QString()};
    if (IndiceRelatorio <= 0)
        linhas << BlocoTitulo(QStringLiteral("DAV EMITIDOS"));
    if (!Trim(Titulo).isEmpty())
        linhas << AlinhaCentro(Titulo, Colunas) << QString();
    linhas << QStringLiteral("NUMERO  TITULO  EMISSAO COO_DAV COO_CUP VL.TOTAL") << LinhaSimples;

    TZIVoECFDAVs ordem;
    for (int i = 0; i < DAVs.Count(); ++i) {
        auto dav = std::make_unique<TZIVoECFDAV>();
        dav->Assign(DAVs[i]);
        ordem.Add(std::move(dav));
    }
    ordem.Ordenar();
    for (int i = 0; i < ordem.Count(); ++i) {
        const TZIVoECFDAV& dav = ordem[i];
        linhas << AlinhaDireita(dav.Numero, 13) + u' ' + AlinhaEsquerda(dav.Titulo, Colunas - 14)
               << Format(QStringLiteral("%s %6.6d %6.6d R$ %s"),
                         {FormatDateTime(QStringLiteral("dd/mm/yyyy"), dav.DtEmissao), dav.COO_Dav, dav.COO_Cupom,
                          AlinhaDireita(FormatCurr(QStringLiteral(",#0.00"), Moeda(dav.Valor)), Colunas - 28)})
               << QString();
    }
    linhas << LinhaSimples << Format(QStringLiteral("%d DAV listado(s)"), {ordem.Count()});
    return linhas;
}

QStringList IdentificacaoPafECF(const TZIVoECFIdentificacaoPAF& Identificacao, int IndiceRelatorio)
{
    const TZIVoECFEmpresa& empresa = Identificacao.Empresa;
    const TZIVoECFInfoPaf& paf = Identificacao.Paf;
    QStringList linhas{QString()};
    if (IndiceRelatorio <= 0)
        linhas << BlocoTitulo(QStringLiteral("IDENTIFICACAO DO PAF-ECF"));
    linhas << LinhaDupla << QStringLiteral("LAUDO NUMERO: ") + Negrito(Identificacao.NumeroLaudo)
           << QStringLiteral("EMISSÃO DO LAUDO: ") +
                  Negrito(FormatDateTime(QStringLiteral("dd/mm/yyyy"), Identificacao.DataLaudo))
           << LinhaDupla << QString()
           << Negrito(QStringLiteral("EMPRESA DESENVOLVEDORA")) << LinhaSimples
           << QStringLiteral("CNPJ........: ") + empresa.CNPJ()
           << QStringLiteral("Razao Social: ") + empresa.RazaoSocial
           << QStringLiteral("Endereco....: ") + empresa.Endereco
           << QStringLiteral("Cidade/UF...: ") + empresa.Cidade + u'/' + empresa.Uf
           << QStringLiteral("CEP.........: ") + empresa.Cep
           << QStringLiteral("Telefone....: ") + empresa.Telefone
           << QStringLiteral("Contato.....: ") + empresa.Contato << QString()
           << Negrito(QStringLiteral("IDENTIFICACAO DO PAF-ECF")) << LinhaSimples
           << QStringLiteral("Nome Comerc.: ") + paf.Nome << QStringLiteral("Versao......: ") + paf.Versao()
           << QStringLiteral("Princ. Exec.: ") + paf.PrincipalExe.Nome()
           << QStringLiteral("MD-5........: ") + paf.PrincipalExe.MD5() << QString()
           << Negrito(QStringLiteral("OUTROS ARQUIVOS UTILIZADOS")) << LinhaSimples;
    for (int i = 0; i < Identificacao.OutrosArquivos.Count(); ++i) {
        const TZIVoECFArquivo& arquivo = Identificacao.OutrosArquivos[i];
        linhas << ExtraiNomeArquivo(arquivo.Nome()) << QStringLiteral("MD-5: ") + arquivo.MD5() << QString();
    }
    linhas << QString() << Negrito(QStringLiteral("ARQ. LISTA AUTENTICADOS")) << LinhaSimples
           << ExtraiNomeArquivo(Identificacao.ArquivoListaAutenticados.Nome())
           << QStringLiteral("MD-5: ") + Identificacao.ArquivoListaAutenticados.MD5() << QString()
           << Negrito(QStringLiteral("VERSAO ER-PAF-ECF")) << LinhaSimples
           << QStringLiteral("ER-PAF-ECF..: ") + Identificacao.VersaoER << QString()
           << Negrito(QStringLiteral("ECFS AUTORIZADOS")) << LinhaSimples;
    for (int i = 0; i < Identificacao.ECFsAutorizados.Count(); ++i)
        linhas << Identificacao.ECFsAutorizados[i].NumeroSerie;
    return linhas;
}

QStringList ParametrosConfiguracao(const TZIVoECFInfoPaf& InfoPaf, int VersaoER, int Colunas)
{
    QStringList linhas = BlocoTitulo(TituloParametros);
    if (VersaoER >= 201) {
        linhas << PerfilConfigurado + InfoPaf.PerfilRequisitos + QStringLiteral(" - UF: ") + InfoPaf.UFContribuinte;
        return linhas;
    }

    const int larguraPrograma = Colunas - 25;
    const int larguraRequisito = Colunas - 3;
    linhas << SeparaLinhas(QuebraPalavras(QStringLiteral("Todas as parametrizações relacionadas neste relatório são de "
                                                         "configuração inacessível ao usuário do PAF-ECF."),
                                          Colunas))
           << SeparaLinhas(QuebraPalavras(QStringLiteral("A ativação ou não destes parâmetros é determinada pela "
                                                         "unidade federada e somente pode ser feita pela intervenção "
                                                         "da empresa desenvolvedora do PAF-ECF."),
                                          Colunas))
           << QString() << Negrito(QStringLiteral("IDENTIFICAÇÃO E CARACTERISTICAS DO"))
           << Negrito(QStringLiteral("PROGRAMA APLICATIVO FISCAL")) << LinhaSimples
           << Rotulo(QStringLiteral("Nome Comercial"), larguraPrograma) + QStringLiteral(": ") + InfoPaf.Nome
           << Rotulo(QStringLiteral("Versão"), larguraPrograma) + QStringLiteral(": ") + InfoPaf.Versao()
           << Rotulo(QStringLiteral("Ling. Programação"), larguraPrograma) + QStringLiteral(": ") + InfoPaf.Linguagem
           << Rotulo(QStringLiteral("Sist. Operacional"), larguraPrograma) + QStringLiteral(": ") +
                  InfoPaf.SistemaOperacional
           << Rotulo(QStringLiteral("Banco de Dados."), larguraPrograma) + QStringLiteral(": ") + InfoPaf.BancoDados
           << QString() << Negrito(QStringLiteral("FUNCIONALIDADES")) << LinhaSimples
           << Rotulo(QStringLiteral("Tipo de Funcionamento"), larguraPrograma) +
                  Funcionamento(InfoPaf.TipoFuncionamento)
           << Rotulo(QStringLiteral("Tipo de Desenvolvimento"), larguraPrograma) +
                  Desenvolvimento(InfoPaf.TipoDesenvolvimento)
           << Rotulo(QStringLiteral("Integração com PAF-ECF"), larguraPrograma) + Integracao(InfoPaf.IntegracaoPAFECF)
           << QString();
    for (const TLinhaRequisito& l : LinhasRequisitos) {
        const QString texto = QString::fromUtf8(l.Texto);
        linhas << (l.Flag ? Rotulo(texto, larguraRequisito) + Sim(InfoPaf.*l.Flag) : texto);
    }
    return linhas;
}

QStringList ParametrosConfiguracao(const QString& PerfilRequisitos)
{
    return BlocoTitulo(TituloParametros) << PerfilConfigurado + PerfilRequisitos;
}

int NumeroVersaoER(const QString& VersaoER) { return StrToIntDef(SoNumeros(VersaoER), 0); }

}  // namespace ZIVoECFRelatoriosPAF

// ---------------------------------------------------------------------------
// The component's operations

using namespace ZIVoECFRelatoriosPAF;

void TZIVoECF::VerificaGTRelatorioPAF()
{
    fsNumSerieCache.clear();
    DoVerificaValorGT();
}

void TZIVoECF::PafMF_RelMeiosPagamento(const TZIVoECFFormasPagamento& AFormasPagamento,
                                       const QString& ATituloRelatorio, int AIndiceRelatorio)
{
    VerificaGTRelatorioPAF();
    RelatorioGerencial(MeiosPagamento(AFormasPagamento, ATituloRelatorio, AIndiceRelatorio, Colunas()), 1,
                       AIndiceRelatorio);
}

void TZIVoECF::PafMF_RelDAVEmitidos(const TZIVoECFDAVs& DAVsEmitidos, const QString& TituloRelatorio,
                                    int IndiceRelatorio)
{
    RelatorioGerencial(DAVEmitidos(DAVsEmitidos, TituloRelatorio, IndiceRelatorio, Colunas()), 1, IndiceRelatorio);
}

void TZIVoECF::PafMF_RelIdentificacaoPafECF(const TZIVoECFIdentificacaoPAF* IdentificacaoPaf, int IndiceRelatorio)
{
    if (!IdentificacaoPaf && !fsAAC)
        throw EZIVoECFErro(QStringLiteral("IdentificacaoPaf não informado"));
    VerificaGTRelatorioPAF();  // may read the auxiliary file again
    const TZIVoECFIdentificacaoPAF& identificacao = IdentificacaoPaf ? *IdentificacaoPaf : fsAAC->IdentPAF();
    RelatorioGerencial(IdentificacaoPafECF(identificacao, IndiceRelatorio), 1, IndiceRelatorio);
}

void TZIVoECF::PafMF_RelParametrosConfiguracao(const TZIVoECFInfoPaf* AInfoPafECF, int AIndiceRelatorio)
{
    if (!AInfoPafECF && !fsAAC)
        throw EZIVoECFErro(QStringLiteral("Parâmetros de configuração do Paf-ECF não informados"));
    VerificaGTRelatorioPAF();  // may read the auxiliary file again
    QStringList texto;
    if (AInfoPafECF)
        texto = ParametrosConfiguracao(*AInfoPafECF, 0, Colunas());
    else
        texto = ParametrosConfiguracao(fsAAC->IdentPAF().Paf, NumeroVersaoER(fsAAC->IdentPAF().VersaoER), Colunas());
    RelatorioGerencial(texto, 1, AIndiceRelatorio);
}

void TZIVoECF::PafMF_RelParametrosConfiguracao(const QString& APerfilRequisitos, int AIndiceRelatorio)
{
    VerificaGTRelatorioPAF();
    RelatorioGerencial(ParametrosConfiguracao(APerfilRequisitos), 1, AIndiceRelatorio);
}
