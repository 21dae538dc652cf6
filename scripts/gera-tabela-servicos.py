#!/usr/bin/python3
"""Builds the NF-e/NFC-e web-service table (src/dfe/recursos/ZIVoNFeServicos.ini)
from the published address lists kept in tests/dfe/dados (a copy of the lists
nfe-webservices: the services per state and authoriser, the NFC-e consultation
addresses and, in autorizadores.json, which authoriser serves each state).

    scripts/gera-tabela-servicos.py [data folder] > src/dfe/recursos/ZIVoNFeServicos.ini

The test "servicos_tabela_gerada" runs it and compares the output with the table.
"""
import json
import os
import sys
import xml.etree.ElementTree as ET

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PASTA = sys.argv[1] if len(sys.argv) > 1 else os.path.join(RAIZ, 'tests', 'dfe', 'dados')
if not os.path.isfile(os.path.join(PASTA, 'autorizadores.json')):
    sys.exit('listas nfe-webservices nao encontradas em %s: informe a pasta' % PASTA)

ESTADOS = ['AC', 'AL', 'AM', 'AP', 'BA', 'CE', 'DF', 'ES', 'GO', 'MA', 'MG', 'MS', 'MT', 'PA', 'PB', 'PE',
           'PI', 'PR', 'RJ', 'RN', 'RO', 'RR', 'RS', 'SC', 'SE', 'SP', 'TO']
SIGLA = {'SVCAN': 'SVC-AN', 'SVCRS': 'SVC-RS'}
MODELO = {'55': 'NFe', '65': 'NFCe'}


def le_autorizadores():
    """Per table model ("NFe", "NFCe") and state: the section name part of its authoriser
    when another one serves it (a state serving itself is left out)."""
    with open(os.path.join(PASTA, 'autorizadores.json')) as f:
        lista = json.load(f)
    usar = {}
    for mod, estados in lista.items():
        modelo = MODELO[mod]
        usar[modelo] = {}
        for sigla, autorizador in estados.items():
            if autorizador != sigla:
                usar[modelo][SIGLA.get(sigla, sigla)] = SIGLA.get(autorizador, autorizador)
    return usar


# Services of a layout version: their key carries the layout's version.
DO_LEIAUTE = {'NfeAutorizacao': 'NfeAutorizacao', 'NfeRetAutorizacao': 'NFeRetAutorizacao',
              'NfeInutilizacao': 'NfeInutilizacao', 'NfeConsultaProtocolo': 'NfeConsultaProtocolo',
              'NfeStatusServico': 'NfeStatusServico'}


def chave(servico, versao_lista, versao, operacao, modelo):
    """The table key of one listed service, or None for a service the program does not call."""
    if servico in DO_LEIAUTE:
        nome = DO_LEIAUTE[servico]
        if versao_lista == '3.10' and versao in ('2.00', '2.01'):
            return nome + '_2.00'
        if modelo == 'NFCe':
            # The spellings of the NFC-e sections (keys ignore case).
            nome = {'NfeAutorizacao': 'NFeAutorizacao',
                    'NfeRetAutorizacao': 'NfeRetAutorizacao' if versao_lista == '4.00' else nome,
                    'NfeInutilizacao': 'NFeInutilizacao' if versao_lista == '4.00' else nome}.get(servico, nome)
        return nome + '_' + versao_lista
    if servico in ('NfeRecepcao', 'NfeRetRecepcao'):
        return servico + '_2.00'
    if servico == 'RecepcaoEvento':
        return 'RecepcaoEvento_' + ('4.00' if operacao.endswith('4') else '1.00')
    if servico == 'NfeConsultaCadastro':
        if operacao.endswith('4'):
            return 'NfeConsultaCadastro_4.00'
        return 'NfeConsultaCadastro_3.10' if modelo == 'NFCe' else 'NfeConsultaCadastro_2.00'
    if servico == 'NfeDistribuicaoDFe':
        return 'NFeDistribuicaoDFe_1.01'
    if servico == 'NfeConsultaDest' and versao == '1.01':
        return 'NfeConsultaDest_1.01'
    if servico == 'NfeDownloadNF' and versao == '1.00':
        return 'NfeDownloadNF_1.00'
    if servico == 'CscNFCe':
        return 'AdministrarCSCNFCe_1.00'
    if servico == 'RecepcaoEPEC' and versao == '1.00':
        return 'EventoEPEC_1.00'
    if servico == 'NfeConsultaQR' and versao.isdigit():
        # Version 100 is the QR code 1.00; every later version (200, 300) serves the QR code 2.00.
        return 'URL-QRCode_1.00' if int(versao) < 200 else 'URL-QRCode_2.00'
    return None


def le_lista(arquivo, versao_lista, modelo, secoes, operacoes):
    raiz = ET.parse(os.path.join(PASTA, arquivo)).getroot()
    for uf in raiz.findall('UF'):
        sigla = uf.findtext('sigla').strip()
        sigla = SIGLA.get(sigla, sigla)
        for amb, letra in (('producao', 'P'), ('homologacao', 'H')):
            no = uf.find(amb)
            if no is None:
                continue
            secao = secoes.setdefault('%s_%s_%s' % (modelo, sigla, letra), {})
            for el in no:
                k = chave(el.tag, versao_lista, el.get('version', ''), el.get('operation', ''), modelo)
                if k is None:
                    continue
                url = (el.text or '').strip()
                if k.startswith('URL-') and not url:
                    # An unpublished QR page: the lookup goes on to the version-less key.
                    continue
                if url or k not in secao:
                    secao[k] = url
                if versao_lista == '4.00' and el.get('operation', '').endswith('4'):
                    operacoes.setdefault((sigla == 'SP' and modelo == 'NFe', k.upper()),
                                         (el.get('operation'), el.get('method')))


def main():
    secoes = {}
    operacoes = {}
    for arq, ver, mod in (('wsnfe_3.10_mod55.xml', '3.10', 'NFe'), ('wsnfe_4.00_mod55.xml', '4.00', 'NFe'),
                          ('wsnfe_3.10_mod65.xml', '3.10', 'NFCe'), ('wsnfe_4.00_mod65.xml', '4.00', 'NFCe')):
        le_lista(arq, ver, mod, secoes, operacoes)
    with open(os.path.join(PASTA, 'uri_consulta_nfce.json')) as f:
        consulta = json.load(f)
    autorizadores = le_autorizadores()

    saida = []
    escreve = saida.append
    escreve(';; Enderecos publicados pelas autoridades fiscais (listas nfe-webservices: wsnfe_3.10_mod55,')
    escreve(';; wsnfe_4.00_mod55, wsnfe_3.10_mod65, wsnfe_4.00_mod65, uri_consulta_nfce e autorizadores). Gerado por')
    escreve(';; scripts/gera-tabela-servicos.py; chave sem valor: servico nao publicado na lista.')

    def bloco(modelo, siglas, usar):
        for sigla in siglas:
            for letra in ('P', 'H'):
                nome = '%s_%s_%s' % (modelo, sigla, letra)
                dados = secoes.get(nome, {})
                escreve('')
                escreve('[%s]' % nome)
                if sigla in usar:
                    # Served by an authoriser: the section keeps only the state's own NFC-e pages
                    # (QR code and consultation); every service goes to the authoriser, so that an
                    # older own address never answers a lookup of a later version.
                    for k in sorted(dados, key=lambda c: c.upper()):
                        if k.startswith('URL-') and dados[k]:
                            escreve('%s=%s' % (k, dados[k]))
                    if modelo == 'NFCe' and sigla in ESTADOS:
                        escreve_consulta(modelo, sigla, letra)
                    escreve('Usar=%s_%s_%s' % (modelo, usar[sigla], letra))
                    continue
                if sigla in ESTADOS:
                    # An own-address state: a layout service the lists do not give stays empty.
                    for ver in ('3.10', '4.00'):
                        for serv in ('NfeAutorizacao', 'NfeRetAutorizacao', 'NfeInutilizacao',
                                     'NfeConsultaProtocolo', 'NfeStatusServico'):
                            k = chave(serv, ver, ver, '', modelo)
                            dados.setdefault(k, '')
                if modelo == 'NFCe' and sigla == 'MG':
                    dados.setdefault('NfeConsultaCadastro_4.00', '')
                for k in sorted(dados, key=lambda c: c.upper()):
                    escreve('%s=%s' % (k, dados[k]))
                if modelo == 'NFCe' and sigla in ESTADOS:
                    escreve_consulta(modelo, sigla, letra)

    def escreve_consulta(modelo, sigla, letra):
        url = consulta['1' if letra == 'P' else '2'].get(sigla, '')
        dados = secoes.get('%s_%s_%s' % (modelo, sigla, letra), {})
        qr = dados.get('URL-QRCode_1.00') or dados.get('URL-QRCode_2.00') or ''
        escreve('URL-QRCode=%s' % qr)
        escreve('URL-ConsultaNFCe=%s' % url)
        escreve('URL-ConsultaNFCe_2.00=%s' % url)

    escreve('')
    escreve(';;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;; ENDERECOS DA NFe ;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;')
    bloco('NFe', ESTADOS + ['SVAN', 'SVRS', 'SVC-AN', 'SVC-RS', 'AN'], autorizadores['NFe'])
    escreve('')
    escreve(';;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;; ENDERECOS DA NFCe ;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;')
    bloco('NFCe', ESTADOS + ['SVAN', 'SVRS'], autorizadores['NFCe'])

    # Namespaces and actions of the layout 4.00 services (the published WSDL names of the lists).
    servicos4 = [('NFeAutorizacao_4.00', 'NFEAUTORIZACAO_4.00'), ('NFeRetAutorizacao_4.00', 'NFERETAUTORIZACAO_4.00'),
                 ('NfeInutilizacao_4.00', 'NFEINUTILIZACAO_4.00'),
                 ('NFeConsultaProtocolo_4.00', 'NFECONSULTAPROTOCOLO_4.00'),
                 ('NFeStatusServico_4.00', 'NFESTATUSSERVICO_4.00'), ('RecepcaoEvento_4.00', 'RECEPCAOEVENTO_4.00'),
                 ('CadConsultaCadastro_4.00', 'NFECONSULTACADASTRO_4.00')]
    for sufixo, sp in (('', False), ('_SP', True)):
        for secao, acao in (('WSDL_V4', False), ('SOAP_V4', True)):
            escreve('')
            escreve('[%s%s]' % (secao, sufixo))
            for k, busca in servicos4:
                op = operacoes.get((sp, busca)) or operacoes.get((False, busca))
                valor = ''
                if op:
                    valor = 'http://www.portalfiscal.inf.br/nfe/wsdl/' + op[0] + ('/' + op[1] if acao else '')
                escreve('%s=%s' % (k, valor))
    sys.stdout.buffer.write(('\r\n'.join(saida) + '\r\n').encode('ascii'))


main()
