"202","057",201500,"01","01","33903900","OUTROS SERVICOS DE TERCEIROS PESSOA JURIDICA",100.00
"202","057",201500,"02","01","33903900","OUTROS SERVICOS DE TERCEIROS PESSOA JURIDICA",150.00
"202","057",201500,"02","02","31901100","                                                                                                                        ",100.50
"202","057",201500,"03","01","44905100","OBRAS E INSTALACOES",99.50
