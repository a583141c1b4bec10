<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AlgoDlg</name>
    <message>
        <source>算法</source>
        <translation>Algorithm</translation>
    </message>
    <message>
        <source>名称:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>算法库:</source>
        <translation>Library:</translation>
    </message>
    <message>
        <source>请选择</source>
        <translation>Choose...</translation>
    </message>
    <message>
        <source>ROI:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>描述:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>rk::AlgorithmPanel</name>
    <message>
        <source>运行</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>选择算法</source>
        <translation>Select algorithm</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>输入参数设置</source>
        <translation>Input parameters</translation>
    </message>
    <message>
        <source>输出参数设置</source>
        <translation>Output parameters</translation>
    </message>
    <message>
        <source>更新关联算法参数</source>
        <translation>Update related parameters</translation>
    </message>
    <message>
        <source>更新关联完成</source>
        <translation>Related parameters updated</translation>
    </message>
    <message>
        <source>Error，更新关联失败！！！</source>
        <translation>Error, updating related parameters failed!!!</translation>
    </message>
    <message>
        <source>导出失败：%1</source>
        <translation>Export failed: %1</translation>
    </message>
    <message>
        <source>顶层不是数组</source>
        <translation>the top level is not an array</translation>
    </message>
    <message>
        <source>导入失败：%1: %2</source>
        <translation>Import failed: %1: %2</translation>
    </message>
    <message>
        <source>参数未被接受</source>
        <translation>the parameters were not accepted</translation>
    </message>
    <message>
        <source>判定条件...</source>
        <translation>Limits...</translation>
    </message>
</context>
<context>
    <name>AlgorithmParamMgrDialog</name>
    <message>
        <source>算法设置</source>
        <translation>Algorithm settings</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>描述</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CDsgAlgoDlg</name>
    <message>
        <source>错误提示</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>加载算法库失败</source>
        <translation>Loading the algorithm library failed</translation>
    </message>
</context>
<context>
    <name>CDsgAlgorithmParamMgrDlg</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确认删除？</source>
        <translation>Delete it?</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>编辑参数</source>
        <translation>Edit parameter</translation>
    </message>
</context>
<context>
    <name>rk::CDsgHistogramWnd</name>
    <message>
        <source>红</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>绿</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>蓝</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>无图像</source>
        <translation>No image</translation>
    </message>
    <message>
        <source>均值 %1  标准差 %2  最小 %3  最大 %4</source>
        <translation>Mean %1  Std. dev. %2  Min %3  Max %4</translation>
    </message>
    <message>
        <source>%1 个像素，≤%2 占 %3%</source>
        <translation>%1 pixels, ≤%2: %3%</translation>
    </message>
    <message>
        <source>灰度 %1：</source>
        <translation>Grey %1: </translation>
    </message>
    <message>
        <source>高于阈值</source>
        <translation>Above threshold</translation>
    </message>
    <message>
        <source>低于等于阈值</source>
        <translation>At or below threshold</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>rk::CDsgLimitsDlg</name>
    <message>
        <source>不限</source>
        <translation>None</translation>
    </message>
    <message>
        <source>须为真</source>
        <translation>Must be true</translation>
    </message>
    <message>
        <source>须为假</source>
        <translation>Must be false</translation>
    </message>
</context>
<context>
    <name>CDsgParamDlg</name>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>数值无效：%1</source>
        <translation>Invalid number: %1</translation>
    </message>
    <message>
        <source>数值超出范围：%1（%2）</source>
        <translation>Value out of range: %1 (%2)</translation>
    </message>
</context>
<context>
    <name>CDsgRoiDlg</name>
    <message>
        <source>数值无效：%1</source>
        <translation>Invalid number: %1</translation>
    </message>
    <message>
        <source>显示定位线</source>
        <translation>Show cross</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>系统检测到有ROI未进行绑定，请绑定后继续！！！</source>
        <translation>Some ROIs are not bound yet; bind them to continue!!!</translation>
    </message>
    <message>
        <source>隐藏定位线</source>
        <translation>Hide cross</translation>
    </message>
</context>
<context>
    <name>rk::CDsgValidateWnd</name>
    <message>
        <source>批量验证 - %1</source>
        <translation>Validate set - %1</translation>
    </message>
    <message>
        <source>添加文件夹...</source>
        <translation>Add folder...</translation>
    </message>
    <message>
        <source>导出 CSV...</source>
        <translation>Export CSV...</translation>
    </message>
    <message>
        <source>%1 张图片：%2</source>
        <translation>%1 images: %2</translation>
    </message>
    <message>
        <source>%1 / %2，%3 张/秒，剩余 %4 s</source>
        <translation>%1 / %2, %3 images/s, %4 s left</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>标签</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>判定</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>变化</source>
        <translation>Change</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>设置当前为标定图</source>
        <translation>Use as calibration image</translation>
    </message>
    <message>
        <source>     标定数据保存完成！</source>
        <translation>     Calibration data saved!</translation>
    </message>
    <message>
        <source>     保存失败！</source>
        <translation>     Save failed!</translation>
    </message>
    <message>
        <source>只读</source>
        <translation>Read-only</translation>
    </message>
    <message>
        <source>…（共 %1 个字符）</source>
        <translation>… (%1 characters)</translation>
    </message>
    <message>
        <source>加载标定图片</source>
        <translation>Load calibration images</translation>
    </message>
    <message>
        <source>已停止拍摄</source>
        <translation>Capture stopped</translation>
    </message>
    <message>
        <source>录制已停止：磁盘剩余空间不足 1 GB</source>
        <translation>Recording stopped: less than 1 GB free on the disk</translation>
    </message>
    <message>
        <source>无法录制：文件夹无法创建或磁盘剩余空间不足 1 GB</source>
        <translation>Cannot record: the folder cannot be made or less than 1 GB is free on the disk</translation>
    </message>
    <message>
        <source>录制 %1 张，跳过 %2</source>
        <translation>Recorded %1, skipped %2</translation>
    </message>
    <message>
        <source>保存当前图片...</source>
        <translation>Save current image...</translation>
    </message>
    <message>
        <source>保存当前图片</source>
        <translation>Save current image</translation>
    </message>
    <message>
        <source>工位%1</source>
        <translation>Station %1</translation>
    </message>
    <message>
        <source>算法名称:</source>
        <translation>Algorithm:</translation>
    </message>
    <message>
        <source>图片名称:</source>
        <translation>Image:</translation>
    </message>
    <message>
        <source>加载算法失败,请检查是否配置相应的算法库</source>
        <translation>Running the algorithm failed; check that its algorithm library is configured</translation>
    </message>
    <message>
        <source>：%1</source>
        <translation>: %1</translation>
    </message>
    <message>
        <source>运行 %1 ms</source>
        <translation>Run %1 ms</translation>
    </message>
    <message>
        <source>%1 帧/秒，丢弃 %2</source>
        <translation>%1 frames/s, dropped %2</translation>
    </message>
    <message>
        <source>相机图像</source>
        <translation>camera image</translation>
    </message>
    <message>
        <source>以下文件无法读取为图片：
%1</source>
        <translation>These files could not be read as images:
%1</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>有未保存的修改</source>
        <translation>There are unsaved changes</translation>
    </message>
    <message>
        <source>有未保存的修改，是否保存？</source>
        <translation>There are unsaved changes. Save them?</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>不保存</source>
        <translation>Don&apos;t Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>点击清零</source>
        <translation>Click to reset</translation>
    </message>
    <message>
        <source>判定条件文件无法读取，按无判定条件处理：%1</source>
        <translation>The limits file cannot be read and is treated as empty: %1</translation>
    </message>
    <message>
        <source>判定条件无法保存：%1</source>
        <translation>The limits cannot be saved: %1</translation>
    </message>
    <message>
        <source>判定:</source>
        <translation>Verdict:</translation>
    </message>
</context>
<context>
    <name>HistogramWnd</name>
    <message>
        <source>直方图</source>
        <translation>Histogram</translation>
    </message>
    <message>
        <source>仅 ROI</source>
        <translation>ROI only</translation>
    </message>
    <message>
        <source>对数</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>阈值参数</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>范围</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>LimitsDlg</name>
    <message>
        <source>判定条件</source>
        <translation>Limits</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>上次值</source>
        <translation>Last value</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>最大值</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>布尔</source>
        <translation>Boolean</translation>
    </message>
    <message>
        <source>空白表示不限；最小值与最大值都包含在内。</source>
        <translation>Empty means no limit; minimum and maximum are inclusive.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>LineProfileWnd</name>
    <message>
        <source>线剖面</source>
        <translation>Line profile</translation>
    </message>
    <message>
        <source>在输入图像上拖动以画线</source>
        <translation>Drag on the input image to draw a line</translation>
    </message>
    <message>
        <source>上升沿</source>
        <translation>Rising edge</translation>
    </message>
    <message>
        <source>下降沿</source>
        <translation>Falling edge</translation>
    </message>
    <message>
        <source>长度 %1 像素  角度 %2°</source>
        <translation>Length %1 px  Angle %2°</translation>
    </message>
    <message>
        <source>%1：无</source>
        <translation>%1: none</translation>
    </message>
    <message>
        <source>%1：位置 %2 (%3, %4)  对比度 %5</source>
        <translation>%1: at %2 (%3, %4)  contrast %5</translation>
    </message>
    <message>
        <source>位置 %1  值 %2</source>
        <translation>Position %1  Value %2</translation>
    </message>
</context>
<context>
    <name>MainFrame</name>
    <message>
        <source>标定</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>解决方案资源管理</source>
        <translation>Solution explorer</translation>
    </message>
    <message>
        <source>Pixel info: ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入图片：</source>
        <translation>Images:</translation>
    </message>
    <message>
        <source>拍摄</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>停止拍摄</source>
        <translation>Stop capture</translation>
    </message>
    <message>
        <source>录制</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>每 n 帧保存一张</source>
        <translation>Save every n-th frame</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出结果：</source>
        <translation>Results:</translation>
    </message>
    <message>
        <source>清空结果</source>
        <translation>Clear results</translation>
    </message>
    <message>
        <source>算法列表</source>
        <translation>Algorithms</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>ROI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参数列表</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动运行</source>
        <translation>Auto run</translation>
    </message>
    <message>
        <source>直方图</source>
        <translation>Histogram</translation>
    </message>
    <message>
        <source>线剖面</source>
        <translation>Line profile</translation>
    </message>
    <message>
        <source>批量验证</source>
        <translation>Validate set</translation>
    </message>
</context>
<context>
    <name>ParamDlg</name>
    <message>
        <source>参数信息</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>类型：</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>值：</source>
        <translation>Value:</translation>
    </message>
    <message>
        <source>设置ROI</source>
        <translation>Set ROI</translation>
    </message>
    <message>
        <source>算法：</source>
        <translation>Algorithm:</translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出参数：</source>
        <translation>Output:</translation>
    </message>
    <message>
        <source>描述：</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>是否保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>是否锁定</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>rk::ParamPanel</name>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>(√)</source>
        <translation>(√)</translation>
    </message>
    <message>
        <source>含无效形状</source>
        <translation>holds invalid shapes</translation>
    </message>
</context>
<context>
    <name>QtTranslation</name>
    <message>
        <source>zh_CN</source>
        <comment>the locale of Qt&apos;s own translation that matches this translation</comment>
        <translation>en</translation>
    </message>
</context>
<context>
    <name>RoiDlg</name>
    <message>
        <source>ROI检测区域配置</source>
        <translation>ROI configuration</translation>
    </message>
    <message>
        <source>工具</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>椭圆</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>旋转矩形</source>
        <translation>Rotated rectangle</translation>
    </message>
    <message>
        <source>圆环</source>
        <translation>Ring</translation>
    </message>
    <message>
        <source>多边形</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>角度:</source>
        <translation>Angle:</translation>
    </message>
    <message>
        <source>内半径:</source>
        <translation>Inner radius:</translation>
    </message>
    <message>
        <source>十字标定线</source>
        <translation>Cross line</translation>
    </message>
    <message>
        <source>绘图区域：</source>
        <translation>Drawing area:</translation>
    </message>
    <message>
        <source>Pixel info: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>控制台：</source>
        <translation>Console:</translation>
    </message>
    <message>
        <source>X:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>宽:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>Y:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>左</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>右</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>下</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>设置图片</source>
        <translation>Set image</translation>
    </message>
    <message>
        <source>从相机获取图片</source>
        <translation>Image from camera</translation>
    </message>
    <message>
        <source>停止拍摄</source>
        <translation>Stop camera</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
</context>
<context>
    <name>rk::RoiEditHistory</name>
    <message>
        <source>绘制</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>移动</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>调整大小</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source>键盘移动</source>
        <translation>Move by arrow keys</translation>
    </message>
    <message>
        <source>方向按钮移动</source>
        <translation>Move by arrow buttons</translation>
    </message>
    <message>
        <source>设置坐标</source>
        <translation>Set coordinates</translation>
    </message>
    <message>
        <source>绑定</source>
        <translation>Bind</translation>
    </message>
    <message>
        <source>解绑</source>
        <translation>Unbind</translation>
    </message>
    <message>
        <source>径向绑定</source>
        <translation>Bind radially</translation>
    </message>
    <message>
        <source>径向解锁</source>
        <translation>Radial unlock</translation>
    </message>
    <message>
        <source>解除径向绑定</source>
        <translation>Remove radial binding</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>径向滑动</source>
        <translation>Slide radially</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
</context>
<context>
    <name>RoiScene</name>
    <message>
        <source>解绑</source>
        <translation>Unbind</translation>
    </message>
    <message>
        <source>绑定</source>
        <translation>Bind</translation>
    </message>
    <message>
        <source>解除径向绑定</source>
        <translation>Remove radial binding</translation>
    </message>
    <message>
        <source>径向解锁</source>
        <translation>Radial unlock</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>径向绑定</source>
        <translation>Bind radially</translation>
    </message>
</context>
<context>
    <name>ValidateWnd</name>
    <message>
        <source>批量验证</source>
        <translation>Validate set</translation>
    </message>
    <message>
        <source>添加文件夹...</source>
        <translation>Add folder...</translation>
    </message>
    <message>
        <source>使用图片列表</source>
        <translation>Use image list</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>全部运行</source>
        <translation>Run all</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>只看不符</source>
        <translation>Only mismatches</translation>
    </message>
    <message>
        <source>修改后自动验证</source>
        <translation>Validate after changes</translation>
    </message>
    <message>
        <source>导出 CSV...</source>
        <translation>Export CSV...</translation>
    </message>
</context>
<context>
    <name>Verdict</name>
    <message>
        <source>须为真</source>
        <translation>Must be true</translation>
    </message>
    <message>
        <source>须为假</source>
        <translation>Must be false</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>rk::ParamValueDelegate</name>
    <message>
        <source>数值无效：%1</source>
        <translation>Invalid number: %1</translation>
    </message>
    <message>
        <source>数值超出范围：%1（%2）</source>
        <translation>Value out of range: %1 (%2)</translation>
    </message>
</context>
</TS>
