-- Pictures (JPEG) of the products and of their groups on the touch-screen order entry.
ALTER TABLE TBPRODUTO ADD IMAGEM LONGBLOB;
ALTER TABLE TBGRUPOS ADD IMAGEM LONGBLOB;
